// Base64 of the standard alphabet with "=" padding and no line breaks, for the Basic
// credentials that a request through a proxy server carries.
#pragma once

#include <string>
#include <string_view>

namespace kx {

// EncodeBase64()
//
// The Base64 form of the bytes: four characters of "A-Z a-z 0-9 + /" for every three
// bytes, the last group padded with "=" to four characters.
std::string EncodeBase64(std::string_view bytes);

}  // namespace kx
