// What only the schema element handlers need beyond the shared record helpers: attribute
// lookup across the three XML Schema namespaces.
#pragma once

#include <array>
#include <cstddef>
#include <cstring>
#include <iterator>
#include <string>
#include <string_view>

#include "schema/record_reading.h"
#include "xml/namespaces.h"
#include "xml/xml_node.h"

namespace kx::schema_reading {

// Unit comparisons through memcmp, which compares many units at once; the standard
// comparison of 16-bit strings goes unit by unit.
inline bool SameUnits(std::u16string_view a, std::u16string_view b) {
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(char16_t)) == 0;
}

inline bool StartsWithUnits(std::u16string_view text, std::u16string_view prefix) {
  return text.size() >= prefix.size() && std::memcmp(text.data(), prefix.data(), prefix.size() * sizeof(char16_t)) == 0;
}

// The values of unqualified attributes of a schema element, each found under the first
// of the XML Schema namespaces (2001, 1999, 2000/10) whose key holds it; null where none
// does. The answers are those of looking each key up in turn, but one pass over the few
// attributes of an element compares far less than up to three searches per name.
template <std::size_t N>
std::array<const std::u16string*, N> FindAttributes(const AttributeMap& attributes, std::u16string_view elementName,
                                                    const std::array<std::u16string_view, N>& names) {
  std::array<const std::u16string*, N> found{};
  std::array<std::size_t, N> foundRank;
  foundRank.fill(std::size(ns::kXsdNamespaces));
  for (const XmlAttribute& attribute : attributes) {
    const std::u16string_view key = attribute.key;
    for (std::size_t rank = 0; rank < std::size(ns::kXsdNamespaces); ++rank) {
      const std::u16string_view ns = ns::kXsdNamespaces[rank];
      if (!StartsWithUnits(key, ns)) continue;
      std::u16string_view rest = key.substr(ns.size());
      if (!StartsWithUnits(rest, elementName)) break;
      rest.remove_prefix(elementName.size());
      for (std::size_t i = 0; i < N; ++i) {
        if (SameUnits(rest, names[i]) && rank < foundRank[i]) {
          found[i] = &attribute.value;
          foundRank[i] = rank;
        }
      }
      break;  // no XML Schema namespace begins with another
    }
  }
  return found;
}

inline const std::u16string* FindAttribute(const AttributeMap& attributes, std::u16string_view elementName,
                                           std::u16string_view attributeName) {
  return FindAttributes<1>(attributes, elementName, {attributeName})[0];
}

}  // namespace kx::schema_reading
