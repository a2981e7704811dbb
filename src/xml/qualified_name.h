// A namespace URI with a local name, and the rule by which handlers resolve an attribute
// value such as "tns:Foo" against the prefixes in scope.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "xml/xml_node.h"

namespace kx {

struct QualifiedName {
  std::u16string namespaceUri;
  std::u16string localName;

  bool Empty() const { return namespaceUri.empty() && localName.empty(); }
  friend bool operator==(const QualifiedName&, const QualifiedName&) = default;
};

// Resolves a prefixed value; no colon means the empty prefix, which must be declared.
// Empty when the prefix is not in scope.
std::optional<QualifiedName> ResolveQualifiedValue(std::u16string_view value, const PrefixScope& prefixes);

// A namespace URI kept without a copy of its own: the text is the one a prefix scope
// binds, and the reference shares that scope, so the text lives as long as the
// reference. Records by the ten thousand name the same few namespaces; each keeps a
// pointer and a share of the scope instead of a heap copy of a long URI.
class NamespaceRef {
 public:
  NamespaceRef() = default;  // no namespace
  // uri must be a text that owner (or a static) holds.
  NamespaceRef(const PrefixScope& owner, const std::u16string& uri) : owner_(owner), uri_(&uri) {}

  const std::u16string& Text() const { return *uri_; }
  operator const std::u16string&() const { return *uri_; }
  operator std::u16string_view() const { return *uri_; }
  bool empty() const { return uri_->empty(); }

  friend bool operator==(const NamespaceRef& a, std::u16string_view b) { return a.Text() == b; }

 private:
  // Inline, as every record with a namespace reference asks for it when it is made.
  static const std::u16string& NoNamespace() {
    static const std::u16string kNone;
    return kNone;
  }

  PrefixScope owner_;
  const std::u16string* uri_ = &NoNamespace();
};

// A value resolved as ResolveQualifiedValue does, without copying: the namespace shares
// the scope, and the local name is a view of the value.
struct ResolvedNameRef {
  NamespaceRef namespaceUri;
  std::u16string_view localName;
};
std::optional<ResolvedNameRef> ResolveQualifiedRef(std::u16string_view value, const PrefixScope& prefixes);

}  // namespace kx
