// Conversion of a location to the narrow form ParseFile hands on: the system ANSI code
// page on Windows, UTF-8 elsewhere.
#pragma once

#include <string>
#include <string_view>

namespace kx {

std::string ToAnsiCodePage(std::u16string_view text);

}  // namespace kx
