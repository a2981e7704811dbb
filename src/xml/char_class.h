// Character classes over the 16-bit range, from tables of our own: the answers do not
// depend on the process locale and are the same on every platform. The reader asks
// for every character it reads, so each question is one inline table lookup.
#pragma once

#include <array>
#include <cstdint>

namespace kx {

namespace char_class_detail {

enum ClassBit : std::uint8_t {
  kLetter = 1 << 0,
  kDigit = 1 << 1,
  kHexDigit = 1 << 2,
  kSpace = 1 << 3,
  kControl = 1 << 4,
  kNameMark = 1 << 5,
  kXmlNameStart = 1 << 6,  // what may begin a name as the reader scans it
  kXmlNameChar = 1 << 7,   // what may continue one
};

extern const std::array<std::uint8_t, 0x10000> kClassTable;

inline bool Has(char16_t c, std::uint8_t bit) { return (kClassTable[c] & bit) != 0; }

}  // namespace char_class_detail

// Unicode letters (general categories Lu, Ll, Lt, Lm, Lo).
inline bool IsLetter(char16_t c) { return char_class_detail::Has(c, char_class_detail::kLetter); }
// A letter or a decimal digit (see IsDigit), in one lookup.
inline bool IsLetterOrDigit(char16_t c) {
  using namespace char_class_detail;
  return Has(c, static_cast<std::uint8_t>(kLetter | kDigit));
}
// Decimal digits (general category Nd), any script.
inline bool IsDigit(char16_t c) { return char_class_detail::Has(c, char_class_detail::kDigit); }
// 0-9, a-f, A-F.
inline bool IsHexDigit(char16_t c) { return char_class_detail::Has(c, char_class_detail::kHexDigit); }
// White space: TAB to CR, U+0020, U+0085, U+00A0 and the Zs/Zl/Zp units.
inline bool IsSpace(char16_t c) { return char_class_detail::Has(c, char_class_detail::kSpace); }
// Control characters (general category Cc).
inline bool IsControl(char16_t c) { return char_class_detail::Has(c, char_class_detail::kControl); }

// Combining marks (general categories Mn, Mc) and the extenders of XML names.
inline bool IsNameMark(char16_t c) { return char_class_detail::Has(c, char_class_detail::kNameMark); }
// A character that may stand anywhere in an XML name without a colon after its first
// character: a letter, a digit, '.', '-', '_', a combining mark or an extender.
inline bool IsNcNameChar(char16_t c) {
  using namespace char_class_detail;
  return c == u'.' || c == u'-' || c == u'_' || Has(c, static_cast<std::uint8_t>(kLetter | kDigit | kNameMark));
}

// What the reader takes as the first character of a name: a letter, '_' or ':'.
inline bool IsXmlNameStart(char16_t c) { return char_class_detail::Has(c, char_class_detail::kXmlNameStart); }
// What it takes as the following ones: a letter, a digit, '_', '.', ':' or '-'.
inline bool IsXmlNameChar(char16_t c) { return char_class_detail::Has(c, char_class_detail::kXmlNameChar); }

// The value of an ASCII digit in the given base (10 or 16), or -1.
int AsciiDigitValue(char16_t c, int base);

}  // namespace kx
