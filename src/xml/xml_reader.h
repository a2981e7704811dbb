// The XML reader: decodes one in-memory document to 16-bit text, tokenises it with a
// cursor, resolves namespaces and reports the document to an XmlContentHandler. It
// builds no tree; a syntax error ends the parse with XmlSyntaxError carrying the line,
// the column and what was expected.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/limits.h"
#include "xml/text_window.h"
#include "xml/xml_content_handler.h"
#include "xml/xml_node.h"

namespace kx {

// Where the reader stood when an exception of the handler ended a parse: at the start tag
// of the element whose handler threw, or at its end tag for the calls after its content.
struct XmlHandlerFailure {
  std::uint32_t line = 0;    // 0: no handler failed
  std::uint32_t column = 0;  // as XmlSyntaxError counts it; 0 when unknown
  std::u16string element;    // the element's name as written; empty when unknown
};

class XmlReader {
 public:
  // windowUnits: how much decoded text the reader holds at once, beyond the construct
  // it is reading (see TextWindow).
  explicit XmlReader(std::size_t windowUnits = kDefaultWindowUnits) : text_(windowUnits) {}
  ~XmlReader() = default;
  XmlReader(const XmlReader&) = delete;
  XmlReader& operator=(const XmlReader&) = delete;

  // Reads one document from bytes that stay valid for the call; handler may be null.
  // Throws XmlSyntaxError; exceptions from the handler pass unchanged.
  void Parse(const char* bytes, std::size_t length, XmlContentHandler* handler);
  // The same for bytes the reader takes over: they are released when the parse ends.
  void Parse(std::string&& bytes, XmlContentHandler* handler);

  // Where the last parse stood when its handler's exception ended it.
  const XmlHandlerFailure& HandlerFailure() const;
  // The same, taken over without a copy, so that it outlives the reader.
  XmlHandlerFailure TakeHandlerFailure() { return std::move(handlerFailure_); }

  // The record of the root element of the last parse, or null.
  const XmlElement* Root() const;

 private:
  std::vector<std::unique_ptr<XmlElement>> elements_;  // one reusable record per depth
  TextWindow text_;                                    // the decoded document, or a window of it
  XmlHandlerFailure handlerFailure_;
  bool hasRoot_ = false;
};

}  // namespace kx
