// Character classes from our own tables. The reader asks them for every character it
// reads, so each question is a single lookup in a 64 KiB table of class bits that is
// built from the generated ranges while compiling.
#include "xml/char_class.h"

#include <array>
#include <cstdint>

namespace kx {
namespace {

using namespace char_class_detail;

struct UnitRange {
  char16_t first;
  char16_t last;
};

#include "xml/char_class_table.inc"

using ClassTable = std::array<std::uint8_t, 0x10000>;

template <std::size_t N>
constexpr void Mark(ClassTable& table, const UnitRange (&ranges)[N], std::uint8_t bit) {
  for (const UnitRange& range : ranges) {
    for (std::uint32_t unit = range.first; unit <= range.last; ++unit) table[unit] |= bit;
  }
}

constexpr ClassTable BuildClassTable() {
  ClassTable table{};
  Mark(table, kLetterRanges, kLetter);
  Mark(table, kDigitRanges, kDigit);
  Mark(table, kSpaceRanges, kSpace);
  Mark(table, kControlRanges, kControl);
  Mark(table, kNameMarkRanges, kNameMark);
  // Hexadecimal digits are the ASCII ones only; other scripts' digits never spell a
  // character reference.
  constexpr UnitRange kHexRanges[] = {{u'0', u'9'}, {u'A', u'F'}, {u'a', u'f'}};
  Mark(table, kHexRanges, kHexDigit);
  // The names the reader scans, one lookup per character.
  constexpr UnitRange kNameStartPunctuation[] = {{u'_', u'_'}, {u':', u':'}};
  constexpr UnitRange kNamePunctuation[] = {{u'_', u'_'}, {u'.', u'.'}, {u':', u':'}, {u'-', u'-'}};
  Mark(table, kLetterRanges, kXmlNameStart);
  Mark(table, kNameStartPunctuation, kXmlNameStart);
  Mark(table, kLetterRanges, kXmlNameChar);
  Mark(table, kDigitRanges, kXmlNameChar);
  Mark(table, kNamePunctuation, kXmlNameChar);
  return table;
}

}  // namespace

constinit const ClassTable char_class_detail::kClassTable = BuildClassTable();

int AsciiDigitValue(char16_t c, int base) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (base != 16) return -1;
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  return -1;
}

}  // namespace kx
