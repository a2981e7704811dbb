// Character classes from our own tables. The reader asks them for every character it
// reads, so each question is a single lookup in a 64 KiB table of class bits that is
// built from the generated ranges while compiling.
#include "xml/char_class.h"

#include <array>
#include <cstdint>

namespace kx {
namespace {

struct UnitRange {
  char16_t first;
  char16_t last;
};

#include "xml/char_class_table.inc"

enum ClassBit : std::uint8_t {
  kLetter = 1 << 0,
  kDigit = 1 << 1,
  kHexDigit = 1 << 2,
  kSpace = 1 << 3,
  kControl = 1 << 4,
};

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
  // Hexadecimal digits are the ASCII ones only; other scripts' digits never spell a
  // character reference.
  constexpr UnitRange kHexRanges[] = {{u'0', u'9'}, {u'A', u'F'}, {u'a', u'f'}};
  Mark(table, kHexRanges, kHexDigit);
  return table;
}

constinit const ClassTable kClassTable = BuildClassTable();

inline bool Has(char16_t c, std::uint8_t bit) { return (kClassTable[c] & bit) != 0; }

}  // namespace

bool IsLetter(char16_t c) { return Has(c, kLetter); }
bool IsDigit(char16_t c) { return Has(c, kDigit); }
bool IsHexDigit(char16_t c) { return Has(c, kHexDigit); }
bool IsSpace(char16_t c) { return Has(c, kSpace); }
bool IsControl(char16_t c) { return Has(c, kControl); }

int AsciiDigitValue(char16_t c, int base) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (base != 16) return -1;
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  return -1;
}

}  // namespace kx
