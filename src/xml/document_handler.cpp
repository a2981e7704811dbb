// Routes the reader's callbacks to the element handlers. Invariants: the stack is empty
// before StartDocument and holds the root handler (or the skip handler) at its bottom
// from then on; each StartElement pushes one entry and each EndElement that the
// handler answers with true pops one.
#include "xml/document_handler.h"

namespace kx {

void DocumentHandler::StartDocument() {
  stack_.push_back(root_ != nullptr ? root_ : &skip_);
}

// After the root element nothing is in scope.
void DocumentHandler::EndDocument() {
  announced_ = PrefixScope();
  emptyPrefix_.reset();
  withEmptyPrefix_ = PrefixScope();
  withEmptyPrefixBase_ = PrefixScope();
  current_ = PrefixScope();
  syncedScope_ = 0;
}

void DocumentHandler::StartElement(const std::u16string& namespaceUri, const std::u16string& localName,
                                   const std::u16string& qualifiedName, const AttributeMap& attributes) {
  ElementHandler* child =
      stack_.back()->CreateChildInDocument(document_, namespaceUri, localName, qualifiedName, attributes, current_);
  stack_.push_back(child != nullptr ? child : &skip_);
}

void DocumentHandler::EndElement(const std::u16string& namespaceUri, const std::u16string& localName,
                                 const std::u16string& qualifiedName) {
  if (stack_.back()->EndElement(namespaceUri, localName, qualifiedName)) stack_.pop_back();
}

void DocumentHandler::Characters(const std::u16string& text) { stack_.back()->Characters(text); }

// The scope is kept as announced rather than replayed binding by binding: the replay of
// a scope inherited from an element with many declarations would cost as much for each
// element.
void DocumentHandler::EnterPrefixScope(const PrefixScope& inScope, std::uint64_t scopeId,
                                       const std::u16string& defaultNamespaceUri, bool defaultChanged) {
  // Siblings share their parent's scope, so most elements find it already in force.
  if (!defaultChanged && syncedScope_ == scopeId) return;
  announced_ = inScope;
  if (const std::u16string* declared = inScope.Find(std::u16string_view())) emptyPrefix_ = *declared;
  else if (defaultChanged) emptyPrefix_ = defaultNamespaceUri;
  UpdateCurrent();
  syncedScope_ = scopeId;
}

// The other bindings come whole with the next announced scope; a binding of the empty
// prefix outlives the scope that made it until it is ended.
void DocumentHandler::StartPrefixMapping(const std::u16string& prefix, const std::u16string& namespaceUri) {
  if (!prefix.empty()) return;
  syncedScope_ = 0;
  emptyPrefix_ = namespaceUri;
  UpdateCurrent();
}

void DocumentHandler::EndPrefixMapping(const std::u16string& prefix) {
  if (!prefix.empty()) return;
  syncedScope_ = 0;
  emptyPrefix_.reset();
  UpdateCurrent();
}

void DocumentHandler::RestorePrefixMapping(const std::u16string& prefix, const std::u16string& namespaceUri) {
  StartPrefixMapping(prefix, namespaceUri);
}

void DocumentHandler::UpdateCurrent() {
  if (!emptyPrefix_ || announced_.Find(std::u16string_view()) != nullptr) {
    current_ = announced_;
    return;
  }
  const bool reusable = !withEmptyPrefix_.empty() && withEmptyPrefixBase_.Identity() == announced_.Identity() &&
                        *withEmptyPrefix_.Find(std::u16string_view()) == *emptyPrefix_;
  if (!reusable) {
    withEmptyPrefix_ = announced_.Declare({{std::u16string(), *emptyPrefix_}});
    withEmptyPrefixBase_ = announced_;
  }
  current_ = withEmptyPrefix_;
}

}  // namespace kx
