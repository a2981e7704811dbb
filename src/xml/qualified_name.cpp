// Resolution of qualified-name attribute values such as type="tns:Foo".
#include "xml/qualified_name.h"

#include "xml/namespaces.h"

namespace kx {

namespace {

struct SplitValue {
  std::u16string_view prefix;
  std::u16string_view local;
};

// The prefix is a few units long: a plain scan finds the colon sooner than the general
// search does.
SplitValue Split(std::u16string_view value) {
  for (std::size_t colon = 0; colon < value.size(); ++colon) {
    if (value[colon] == u':') return {value.substr(0, colon), value.substr(colon + 1)};
  }
  return {std::u16string_view(), value};
}

}  // namespace

std::optional<QualifiedName> ResolveQualifiedValue(std::u16string_view value, const PrefixScope& prefixes) {
  const SplitValue split = Split(value);
  if (const std::u16string* uri = prefixes.Find(split.prefix)) return QualifiedName{*uri, std::u16string(split.local)};
  // The xml prefix is bound by definition, in values such as ref="xml:lang" as in names.
  if (split.prefix == ns::kXmlPrefix) return QualifiedName{std::u16string(ns::kXml), std::u16string(split.local)};
  return std::nullopt;
}

std::optional<ResolvedNameRef> ResolveQualifiedRef(std::u16string_view value, const PrefixScope& prefixes) {
  const SplitValue split = Split(value);
  if (const std::u16string* uri = prefixes.Find(split.prefix)) return ResolvedNameRef{{prefixes, *uri}, split.local};
  if (split.prefix == ns::kXmlPrefix) {
    // Bound by definition, so no scope holds it.
    static const std::u16string kXmlUri(ns::kXml);
    return ResolvedNameRef{{PrefixScope(), kXmlUri}, split.local};
  }
  return std::nullopt;
}

}  // namespace kx
