// What only the schema element handlers need beyond the shared record helpers: attribute
// lookup across the three XML Schema namespaces.
#pragma once

#include <array>
#include <cstddef>
#include <cstring>
#include <iterator>
#include <string>
#include <string_view>

#include "base/units.h"
#include "schema/record_reading.h"
#include "xml/namespaces.h"
#include "xml/xml_node.h"

namespace kx::schema_reading {

// Where the XML Schema namespace ranks leave the keys of an element's unprefixed
// attributes, which all begin with the same element part (namespace URI and local name).
struct ElementPartVerdict {
  enum class State { Unknown, NoMatch, Match, ByKey } state = State::Unknown;
  std::size_t rank = 0;
};

// Decides from the element part alone when it can: the key begins with a namespace and
// the element name within the part, and the part holds nothing else, so the attribute's
// own name is what remains. Anything else (a part too short to decide, or longer than
// namespace and element name) is left to the comparison of whole keys.
inline ElementPartVerdict JudgeElementPart(const SplitText& part, std::u16string_view elementName) {
  ElementPartVerdict verdict;
  for (std::size_t rank = 0; rank < std::size(ns::kXsdNamespaces); ++rank) {
    const std::u16string_view ns = ns::kXsdNamespaces[rank];
    if (part.size() < ns.size() + elementName.size()) {
      verdict.state = ElementPartVerdict::State::ByKey;
      return verdict;
    }
    if (!part.StartsWith(ns)) continue;
    const SplitText rest = part.Tail(ns.size());
    if (!rest.StartsWith(elementName)) {
      verdict.state = ElementPartVerdict::State::NoMatch;
    } else if (rest.size() == elementName.size()) {
      verdict.state = ElementPartVerdict::State::Match;
      verdict.rank = rank;
    } else {
      verdict.state = ElementPartVerdict::State::ByKey;
    }
    return verdict;
  }
  verdict.state = ElementPartVerdict::State::NoMatch;
  return verdict;
}

inline bool SameText(std::u16string_view a, std::u16string_view b) { return SameView(a, b); }
inline bool SameText(const SplitText& a, std::u16string_view b) { return a.Equals(b); }

// The values of unqualified attributes of a schema element, each found under the first
// of the XML Schema namespaces (2001, 1999, 2000/10) whose key holds it; null where none
// does. The answers are those of looking each key up in turn, but one pass over the few
// attributes of an element compares far less than up to three searches per name, and
// the element part shared by the unprefixed keys is judged once. Always inlined: given a
// constant table of names, the comparisons are made against names of known length.
template <std::size_t N>
[[gnu::always_inline]] inline std::array<const std::u16string*, N> FindAttributes(
    const AttributeMap& attributes, std::u16string_view elementName, const std::array<std::u16string_view, N>& names) {
  std::array<const std::u16string*, N> found{};
  std::array<std::size_t, N> foundRank;
  foundRank.fill(std::size(ns::kXsdNamespaces));
  const auto take = [&](const auto& rest, std::size_t rank, const std::u16string* value) {
    for (std::size_t i = 0; i < N; ++i) {
      if (rank < foundRank[i] && SameText(rest, names[i])) {
        found[i] = value;
        foundRank[i] = rank;
      }
    }
  };
  ElementPartVerdict shared;
  for (const XmlAttribute& attribute : attributes.InAnyOrder()) {
    if (!attribute.prefixed) {
      if (shared.state == ElementPartVerdict::State::Unknown) {
        shared = JudgeElementPart(SplitText{{attribute.elementNamespace, attribute.elementLocal, {}}}, elementName);
      }
      if (shared.state == ElementPartVerdict::State::NoMatch) continue;
      if (shared.state == ElementPartVerdict::State::Match) {
        take(attribute.qualifiedName, shared.rank, &attribute.value);
        continue;
      }
    }
    const SplitText key = attribute.KeyParts();
    for (std::size_t rank = 0; rank < std::size(ns::kXsdNamespaces); ++rank) {
      const std::u16string_view ns = ns::kXsdNamespaces[rank];
      if (!key.StartsWith(ns)) continue;
      SplitText rest = key.Tail(ns.size());
      if (!rest.StartsWith(elementName)) break;
      take(rest.Tail(elementName.size()), rank, &attribute.value);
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
