// A reader of initialisation files of our own, with the rules of the common profile
// format: "[section]" lines, "key=value" lines, ';' comment lines.
#pragma once

#include <string>
#include <string_view>

namespace kx::platform {

// The leading integer of the value of key in the first section named section. Section
// and key names are compared ignoring ASCII case, after blanks around them are trimmed;
// the first matching key wins. The value's leading integer is an optional sign and
// decimal digits after leading blanks ("12abc" gives 12, no digits give 0), limited to
// the range of int. fallback when the file cannot be read or the section or key is
// missing. fileName is in the narrow form the standard library opens (UTF-8 off Windows).
int ReadIniFileInteger(const std::string& fileName, std::u16string_view section, std::u16string_view key, int fallback);

}  // namespace kx::platform
