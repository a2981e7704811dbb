// The callbacks through which the reader reports a document. The document handler is
// the one implementation in the engine; tests record the calls.
#pragma once

#include <cstdint>
#include <string>

#include "xml/xml_node.h"

namespace kx {

class XmlContentHandler {
 public:
  virtual ~XmlContentHandler() = default;
  virtual void StartDocument() = 0;
  virtual void EndDocument() = 0;
  virtual void StartElement(const std::u16string& namespaceUri, std::u16string_view localName,
                            std::u16string_view qualifiedName, const AttributeMap& attributes) = 0;
  virtual void EndElement(const std::u16string& namespaceUri, std::u16string_view localName,
                          std::u16string_view qualifiedName) = 0;
  // The whole text of one element, once, after its children.
  virtual void Characters(const std::u16string& text) = 0;
  virtual void FatalError(std::uint32_t line) = 0;
  virtual void ProcessingInstruction(const std::u16string& target, const std::u16string& data) = 0;
  virtual void StartPrefixMapping(const std::u16string& prefix, const std::u16string& namespaceUri) = 0;
  virtual void EndPrefixMapping(const std::u16string& prefix) = 0;
  virtual void RestorePrefixMapping(const std::u16string& prefix, const std::u16string& namespaceUri) = 0;

  // Announces the bindings in scope of an element about to start: the default namespace
  // first when it differs from the parent's, then every binding in prefix order. A
  // handler may keep the scope itself instead of the replay, or skip the replay when it
  // can tell it already holds these bindings: the scope identifier is the same for every
  // element that shares one set of bindings and is never reused within a process.
  virtual void EnterPrefixScope(const PrefixScope& inScope, std::uint64_t scopeId,
                                const std::u16string& defaultNamespaceUri, bool defaultChanged) {
    if (defaultChanged) StartPrefixMapping(std::u16string(), defaultNamespaceUri);
    inScope.ForEach(
        [this](const std::u16string& prefix, const std::u16string& uri) { StartPrefixMapping(prefix, uri); });
  }
};

}  // namespace kx
