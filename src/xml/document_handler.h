// The bridge from the reader's callbacks to the tree of element handlers: a stack whose
// back is the handler of the element being read, plus the prefixes currently in scope.
#pragma once

#include <vector>

#include "xml/element_handler.h"
#include "xml/xml_content_handler.h"

namespace kx {

class DocumentHandler final : public XmlContentHandler {
 public:
  // The root handler receives the root element; null skips the whole document.
  explicit DocumentHandler(ElementHandler* root, DocumentContext document = {}) : root_(root), document_(document) {}

  void StartDocument() override;
  void EndDocument() override {}
  void StartElement(const std::u16string& namespaceUri, const std::u16string& localName,
                    const std::u16string& qualifiedName, const AttributeMap& attributes) override;
  void EndElement(const std::u16string& namespaceUri, const std::u16string& localName,
                  const std::u16string& qualifiedName) override;
  void Characters(const std::u16string& text) override;
  void FatalError(std::uint32_t) override {}
  void ProcessingInstruction(const std::u16string&, const std::u16string&) override {}
  void StartPrefixMapping(const std::u16string& prefix, const std::u16string& namespaceUri) override;
  void EndPrefixMapping(const std::u16string& prefix) override;
  void RestorePrefixMapping(const std::u16string& prefix, const std::u16string& namespaceUri) override;
  void EnterPrefixScope(const PrefixMap& inScope, std::uint64_t scopeId, const std::u16string& defaultNamespaceUri,
                        bool defaultChanged) override;

  const PrefixMap& CurrentPrefixes() const { return prefixes_; }
  std::size_t StackDepth() const { return stack_.size(); }

 private:
  ElementHandler* root_;
  DocumentContext document_;
  // Non-owning; every skipped element shares the one skip handler below, which has no
  // state, so skipping costs no allocation.
  std::vector<ElementHandler*> stack_;
  SkipHandler skip_;
  PrefixMap prefixes_;
  // The scope that prefixes_ was last made equal to, while no callback has changed it
  // since; entering that same scope again needs no replay.
  std::uint64_t syncedScope_ = 0;
};

}  // namespace kx
