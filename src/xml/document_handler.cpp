// Routes the reader's callbacks to the element handlers. Invariants: the stack is empty
// before StartDocument and holds the root handler (or the skip handler) at its bottom
// from then on; each StartElement pushes one entry and each EndElement that the
// handler answers with true pops one.
#include "xml/document_handler.h"

namespace kx {

void DocumentHandler::StartDocument() { stack_.push_back(root_ != nullptr ? root_ : &skip_); }

// After the root element nothing is in scope.
void DocumentHandler::EndDocument() {
  announced_ = PrefixScope();
  emptyPrefix_.reset();
  noNamespaceAs_.clear();
  withEmptyPrefix_ = PrefixScope();
  withEmptyPrefixBase_ = PrefixScope();
  current_ = PrefixScope();
  syncedScope_ = 0;
}

void DocumentHandler::StartElement(const std::u16string& namespaceUri, std::u16string_view localName,
                                   std::u16string_view qualifiedName, const AttributeMap& attributes) {
  if (stack_.size() == 1 && !document_.includingNamespace.empty())
    AdoptIncludingNamespace(namespaceUri, localName, attributes);
  ElementHandler* child =
      stack_.back()->CreateChildInDocument(document_, namespaceUri, localName, qualifiedName, attributes, current_);
  stack_.push_back(child != nullptr ? child : &skip_);
}

void DocumentHandler::EndElement(const std::u16string& namespaceUri, std::u16string_view localName,
                                 std::u16string_view qualifiedName) {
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
  if (const std::u16string* declared = inScope.Find(std::u16string_view()))
    emptyPrefix_ = *declared;
  else if (defaultChanged)
    emptyPrefix_ = defaultNamespaceUri;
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

// An included schema document without a target namespace of its own ("chameleon")
// takes the including schema's: its names that would be in no namespace are in that one.
void DocumentHandler::AdoptIncludingNamespace(const std::u16string& namespaceUri, std::u16string_view localName,
                                              const AttributeMap& attributes) {
  if (localName != u"schema" || attributes.FindValue(namespaceUri, localName, u"targetNamespace") != nullptr) return;
  noNamespaceAs_ = document_.includingNamespace;
  syncedScope_ = 0;
  UpdateCurrent();
}

void DocumentHandler::UpdateCurrent() {
  const std::u16string* declared = announced_.Find(std::u16string_view());
  // Outside every declaration of the default namespace, unprefixed names are in no
  // namespace: also after an element that declared one has ended, whose end mapping
  // leaves nothing bound.
  std::u16string_view value = declared != nullptr ? std::u16string_view(*declared)
                              : emptyPrefix_      ? std::u16string_view(*emptyPrefix_)
                                                  : std::u16string_view();
  if (value.empty() && !noNamespaceAs_.empty()) value = noNamespaceAs_;
  if (declared != nullptr && *declared == value) {
    current_ = announced_;
    return;
  }
  const bool reusable = !withEmptyPrefix_.empty() && withEmptyPrefixBase_.Identity() == announced_.Identity() &&
                        *withEmptyPrefix_.Find(std::u16string_view()) == value;
  if (!reusable) {
    withEmptyPrefix_ = announced_.Declare({{std::u16string(), std::u16string(value)}});
    withEmptyPrefixBase_ = announced_;
  }
  current_ = withEmptyPrefix_;
}

}  // namespace kx
