// Resolution of qualified-name attribute values such as type="tns:Foo".
#include "xml/qualified_name.h"

#include "xml/namespaces.h"

namespace kx {

std::optional<QualifiedName> ResolveQualifiedValue(std::u16string_view value, const PrefixScope& prefixes) {
  const auto colon = value.find(u':');
  const std::u16string_view prefix =
      colon == std::u16string_view::npos ? std::u16string_view() : value.substr(0, colon);
  const std::u16string_view local = colon == std::u16string_view::npos ? value : value.substr(colon + 1);
  if (const std::u16string* uri = prefixes.Find(prefix)) return QualifiedName{*uri, std::u16string(local)};
  // The xml prefix is bound by definition, in values such as ref="xml:lang" as in names.
  if (prefix == ns::kXmlPrefix) return QualifiedName{std::u16string(ns::kXml), std::u16string(local)};
  return std::nullopt;
}

}  // namespace kx
