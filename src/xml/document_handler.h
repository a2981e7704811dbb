// The bridge from the reader's callbacks to the tree of element handlers: a stack whose
// back is the handler of the element being read, plus the prefixes currently in scope.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "xml/element_handler.h"
#include "xml/xml_content_handler.h"

namespace kx {

class DocumentHandler final : public XmlContentHandler {
 public:
  // The root handler receives the root element; null skips the whole document.
  explicit DocumentHandler(ElementHandler* root, DocumentContext document = {}) : root_(root), document_(document) {}

  void StartDocument() override;
  void EndDocument() override;
  void StartElement(const std::u16string& namespaceUri, std::u16string_view localName,
                    std::u16string_view qualifiedName, const AttributeMap& attributes) override;
  void EndElement(const std::u16string& namespaceUri, std::u16string_view localName,
                  std::u16string_view qualifiedName) override;
  void Characters(const std::u16string& text) override;
  void FatalError(std::uint32_t) override {}
  void ProcessingInstruction(const std::u16string&, const std::u16string&) override {}
  void StartPrefixMapping(const std::u16string& prefix, const std::u16string& namespaceUri) override;
  void EndPrefixMapping(const std::u16string& prefix) override;
  void RestorePrefixMapping(const std::u16string& prefix, const std::u16string& namespaceUri) override;
  void EnterPrefixScope(const PrefixScope& inScope, std::uint64_t scopeId, const std::u16string& defaultNamespaceUri,
                        bool defaultChanged) override;

  // What the handlers of the next element are given.
  const PrefixScope& CurrentPrefixes() const { return current_; }
  std::size_t StackDepth() const { return stack_.size(); }

 private:
  void UpdateCurrent();
  void AdoptIncludingNamespace(const std::u16string& namespaceUri, std::u16string_view localName,
                               const AttributeMap& attributes);

  ElementHandler* root_;
  DocumentContext document_;
  // Non-owning; every skipped element shares the one skip handler below, which has no
  // state, so skipping costs no allocation.
  std::vector<ElementHandler*> stack_;
  SkipHandler skip_;
  // The scope the reader announced last. The handlers see it as it is, except for the
  // empty prefix when the scope does not declare it: the announcement of a changed
  // default namespace (at the root always) binds it and its end mapping unbinds it.
  PrefixScope announced_;
  std::optional<std::u16string> emptyPrefix_;  // the empty prefix as the callbacks left it
  // What names in no namespace stand for: empty, or the including namespace of a schema
  // document read without a target namespace of its own.
  std::u16string noNamespaceAs_;
  PrefixScope current_;
  // The announced scope with the empty prefix added, kept so that elements which share
  // one announced scope also share one scope for their handlers.
  PrefixScope withEmptyPrefix_;
  PrefixScope withEmptyPrefixBase_;
  // The scope announced last while no callback has changed the empty prefix since;
  // entering that same scope again changes nothing.
  std::uint64_t syncedScope_ = 0;
};

}  // namespace kx
