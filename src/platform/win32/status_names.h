// Words for the status codes of the security support provider and of the certificate
// policy, for failure details: "SEC_E_INVALID_TOKEN (0x80090308)".
#pragma once

#include <cstdint>
#include <string>

namespace kx::platform {

// The code in eight hex digits, preceded by its symbolic name when it is a known one.
std::string DescribeStatus(std::int32_t status);
// "0x" and eight hex digits.
std::string HexNumber(std::uint32_t value);

}  // namespace kx::platform
