// Character classes over the 16-bit range, from tables of our own: the answers do not
// depend on the process locale and are the same on every platform.
#pragma once

namespace kx {

bool IsLetter(char16_t c);      // Unicode letters (general categories Lu, Ll, Lt, Lm, Lo)
bool IsDigit(char16_t c);       // decimal digits (general category Nd), any script
bool IsHexDigit(char16_t c);    // 0-9, a-f, A-F
bool IsSpace(char16_t c);       // white space: TAB to CR, U+0020, U+0085, U+00A0 and the Zs/Zl/Zp units
bool IsControl(char16_t c);     // control characters (general category Cc)

// The value of an ASCII digit in the given base (10 or 16), or -1.
int AsciiDigitValue(char16_t c, int base);

}  // namespace kx
