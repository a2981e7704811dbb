// Routes the reader's callbacks to the element handlers. Invariants: the stack is empty
// before StartDocument and holds the root handler (or the skip handler) at its bottom
// from then on; each StartElement pushes one entry and each EndElement that the
// handler answers with true pops one.
#include "xml/document_handler.h"

namespace kx {

void DocumentHandler::StartDocument() {
  stack_.push_back(root_ != nullptr ? root_ : &skip_);
}

void DocumentHandler::StartElement(const std::u16string& namespaceUri, const std::u16string& localName,
                                   const std::u16string& qualifiedName, const AttributeMap& attributes) {
  ElementHandler* child =
      stack_.back()->CreateChildInDocument(document_, namespaceUri, localName, qualifiedName, attributes, prefixes_);
  stack_.push_back(child != nullptr ? child : &skip_);
}

void DocumentHandler::EndElement(const std::u16string& namespaceUri, const std::u16string& localName,
                                 const std::u16string& qualifiedName) {
  if (stack_.back()->EndElement(namespaceUri, localName, qualifiedName)) stack_.pop_back();
}

void DocumentHandler::Characters(const std::u16string& text) { stack_.back()->Characters(text); }

void DocumentHandler::EnterPrefixScope(const PrefixMap& inScope, std::uint64_t scopeId,
                                       const std::u16string& defaultNamespaceUri, bool defaultChanged) {
  // Siblings share their parent's scope, so most elements find it already in force.
  if (!defaultChanged && syncedScope_ == scopeId) return;
  XmlContentHandler::EnterPrefixScope(inScope, scopeId, defaultNamespaceUri, defaultChanged);
  syncedScope_ = scopeId;
}

void DocumentHandler::StartPrefixMapping(const std::u16string& prefix, const std::u16string& namespaceUri) {
  syncedScope_ = 0;
  // Most calls repeat a binding already in force; finding it first avoids a copy.
  auto it = prefixes_.find(prefix);
  if (it == prefixes_.end()) prefixes_.emplace(prefix, namespaceUri);
  else if (it->second != namespaceUri) it->second = namespaceUri;
}

void DocumentHandler::EndPrefixMapping(const std::u16string& prefix) {
  syncedScope_ = 0;
  auto it = prefixes_.find(prefix);
  if (it != prefixes_.end()) prefixes_.erase(it);
}

void DocumentHandler::RestorePrefixMapping(const std::u16string& prefix, const std::u16string& namespaceUri) {
  StartPrefixMapping(prefix, namespaceUri);
}

}  // namespace kx
