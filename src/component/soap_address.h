// The endpoint address of the selected port, split into host, path and port the way
// ReadServiceDesc hands it to GetSOAPAddress. The scheme is not examined.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kx {

struct SoapAddress {
  std::u16string host;
  std::u16string path;
  std::int32_t port = 0;
};

// SplitSoapAddress()
//
// Drops everything up to and including the first "//", takes the text from the next '/'
// on as the path, and splits the rest at its last ':' into host and port. The port is 80
// when the location names none; a port text without digits gives 0.
SoapAddress SplitSoapAddress(std::u16string_view location);

// ReadWideDecimal()
//
// Reads a decimal number the way C's atoi does on wide text: leading white space (TAB to
// CR and U+0020), an optional sign, then ASCII digits up to the first other unit; 0 when
// there are no digits. Values beyond the 32-bit range saturate.
std::int32_t ReadWideDecimal(std::u16string_view text);

}  // namespace kx
