// A content handler that writes every callback as one line of text, so that reader
// tests compare whole event sequences.
#pragma once

#include <string>
#include <vector>

#include "base/utf8.h"
#include "xml/xml_content_handler.h"

namespace kx::test {

// Records each callback as one text line in events, and only for the kinds selected by the mask
// given at construction.
class EventRecorder : public XmlContentHandler {
 public:
  // Which kinds of callback to record.
  enum Kinds : unsigned {
    // The kinds are bit flags to be combined with |, and kAll, 63, is the sum of all six.
    kDocument = 1,
    kElements = 2,
    kText = 4,
    kPrefixes = 8,
    kInstructions = 16,
    kErrors = 32,
    kAll = 63,
  };
  explicit EventRecorder(unsigned kinds = kAll) : kinds_(kinds) {}

  // Public, so that tests compare the recorded sequence directly.
  std::vector<std::string> events;

  void StartDocument() override { Add(kDocument, "startDocument"); }
  void EndDocument() override { Add(kDocument, "endDocument"); }
  void StartElement(const std::u16string& ns, std::u16string_view local, std::u16string_view qname,
                    const AttributeMap& attributes) override {
    // The line reads "start {namespace}local qname", followed by each attribute in the order the
    // map yields them.
    std::string line = "start {" + U8(ns) + "}" + U8(local) + " " + U8(qname);
    for (const XmlAttribute& a : attributes) line += " [" + U8(a.Key()) + "]=" + U8(a.value);
    Add(kElements, line);
  }
  void EndElement(const std::u16string& ns, std::u16string_view local, std::u16string_view qname) override {
    // Only the qualified name is logged, so the namespace and local name are checked at the
    // matching start line.
    Add(kElements, "end " + U8(qname));
  }
  void Characters(const std::u16string& text) override { Add(kText, "text " + U8(text)); }
  void FatalError(std::uint32_t line) override { Add(kErrors, "fatal " + std::to_string(line)); }
  void ProcessingInstruction(const std::u16string& target, const std::u16string& data) override {
    Add(kInstructions, "pi " + U8(target) + "|" + U8(data));
  }
  void StartPrefixMapping(const std::u16string& prefix, const std::u16string& uri) override {
    Add(kPrefixes, "map " + U8(prefix) + "=" + U8(uri));
  }
  void EndPrefixMapping(const std::u16string& prefix) override { Add(kPrefixes, "unmap " + U8(prefix)); }
  void RestorePrefixMapping(const std::u16string& prefix, const std::u16string& uri) override {
    Add(kPrefixes, "restore " + U8(prefix) + "=" + U8(uri));
  }

 private:
  static std::string U8(std::u16string_view text) { return EncodeUtf8(text); }
  // A line whose kind is not in the mask is built and then dropped.
  void Add(unsigned kind, std::string line) {
    if (kinds_ & kind) events.push_back(std::move(line));
  }
  unsigned kinds_;
};

}  // namespace kx::test
