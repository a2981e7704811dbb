// Comparisons of 16-bit texts through memcmp, which compares many units at once; the
// standard comparison of 16-bit strings goes unit by unit, and the texts compared most
// often (namespace URIs) are long and mostly equal.
#pragma once

#include <cstring>
#include <string_view>

namespace kx {

inline bool SameUnits(std::u16string_view a, std::u16string_view b) {
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(char16_t)) == 0;
}

inline bool StartsWithUnits(std::u16string_view text, std::u16string_view prefix) {
  return text.size() >= prefix.size() && std::memcmp(text.data(), prefix.data(), prefix.size() * sizeof(char16_t)) == 0;
}

}  // namespace kx
