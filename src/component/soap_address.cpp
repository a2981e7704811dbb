// Splitting the location of a port's SOAP address into host, path and port number.
#include "component/soap_address.h"

#include <limits>

#include "base/ascii.h"

namespace kx {

namespace {

// Port kept when the location after its "//" has no ':' before the path.
constexpr std::int32_t kDefaultHttpPort = 80;

}  // namespace

std::int32_t ReadWideDecimal(std::u16string_view text) {
  std::size_t i = 0;
  while (i < text.size() && IsAsciiSpace(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
    negative = text[i] == u'-';
    ++i;
  }
  // Accumulate the magnitude in 64 bits and stop growing once it is out of range.
  constexpr std::int64_t kLimit = std::int64_t(std::numeric_limits<std::int32_t>::max()) + 1;
  std::int64_t magnitude = 0;
  for (; i < text.size() && IsAsciiDigit(text[i]); ++i) {
    // Digits stop counting once the magnitude passes 2147483648, so it stays well inside 64 bits;
    // "99999999999" stops growing early and later clamps to the 32-bit maximum.
    if (magnitude <= kLimit) magnitude = magnitude * 10 + (text[i] - u'0');
  }
  // The limit is the maximum plus one, so "-2147483648" yields exactly the 32-bit minimum.
  const std::int64_t value = negative ? -magnitude : magnitude;
  if (value > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
  if (value < std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(value);
}

SoapAddress SplitSoapAddress(std::u16string_view location) {
  SoapAddress address;
  address.port = kDefaultHttpPort;

  std::u16string_view rest = location;
  if (const auto slashes = rest.find(u"//"); slashes != std::u16string_view::npos) {
    rest.remove_prefix(slashes + 2);
  }
  if (const auto slash = rest.find(u'/'); slash != std::u16string_view::npos) {
    address.path = rest.substr(slash);
    rest = rest.substr(0, slash);
  }
  const auto colon = rest.rfind(u':');
  if (colon == std::u16string_view::npos) {
    address.host = rest;
    return address;
  }
  // "h:8080" gives port 8080 and host "h"; "h:" gives port 0, since the text has no digits.
  address.port = ReadWideDecimal(rest.substr(colon + 1));
  address.host = rest.substr(0, colon);
  return address;
}

}  // namespace kx
