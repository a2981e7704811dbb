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

}  // namespace kx
