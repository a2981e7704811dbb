// Reading one line of a script: the fields between TAB characters, with their escapes
// (\t, \n, \r, \\ and \uXXXX) and their UTF-8 decoded to 16-bit units, and the decimal
// integers that integer arguments hold.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kx::cli {

// DecodeLine()
//
// Splits the line (without its line end) at every TAB and decodes each field. Returns
// false with a message naming the field (1-based) on a bad escape or invalid UTF-8.
bool DecodeLine(std::string_view line, std::vector<std::u16string>& fields, std::u16string& error);

// ParseDecimal()
//
// An optional '-' or '+' and one or more ASCII digits, nothing else, within the 32-bit
// signed range.
std::optional<std::int32_t> ParseDecimal(std::u16string_view text);

// IsSkippedLine()
//
// True for a line that is empty or holds only blanks and TABs, and for a comment line
// (one that begins with '#').
bool IsSkippedLine(std::string_view line);

}  // namespace kx::cli
