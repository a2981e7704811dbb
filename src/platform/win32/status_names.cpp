// The names of the codes a TLS session on Schannel can meet; any other code is shown by
// its number alone.
#include "platform/win32/status_names.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <winerror.h>

#include <cstdio>

namespace kx::platform {
namespace {

struct StatusName {
  HRESULT status;
  const char* name;
};

// Stringizes its argument, so KX_STATUS_NAME(SEC_E_INVALID_TOKEN) becomes {SEC_E_INVALID_TOKEN,
// "SEC_E_INVALID_TOKEN"}: the name is always the symbol exactly as written, and it is undefined
// right after the table.
#define KX_STATUS_NAME(code) \
  { code, #code }
// Searched linearly in this order, so if two symbols shared a value, the one listed first would
// name it.
constexpr StatusName kStatusNames[] = {
    KX_STATUS_NAME(SEC_E_INSUFFICIENT_MEMORY),
    KX_STATUS_NAME(SEC_E_INVALID_HANDLE),
    KX_STATUS_NAME(SEC_E_UNSUPPORTED_FUNCTION),
    KX_STATUS_NAME(SEC_E_TARGET_UNKNOWN),
    KX_STATUS_NAME(SEC_E_INTERNAL_ERROR),
    KX_STATUS_NAME(SEC_E_SECPKG_NOT_FOUND),
    KX_STATUS_NAME(SEC_E_INVALID_TOKEN),
    KX_STATUS_NAME(SEC_E_LOGON_DENIED),
    KX_STATUS_NAME(SEC_E_NO_CREDENTIALS),
    KX_STATUS_NAME(SEC_E_MESSAGE_ALTERED),
    KX_STATUS_NAME(SEC_E_OUT_OF_SEQUENCE),
    KX_STATUS_NAME(SEC_E_CONTEXT_EXPIRED),
    KX_STATUS_NAME(SEC_E_INCOMPLETE_MESSAGE),
    KX_STATUS_NAME(SEC_E_BUFFER_TOO_SMALL),
    KX_STATUS_NAME(SEC_E_WRONG_PRINCIPAL),
    KX_STATUS_NAME(SEC_E_UNTRUSTED_ROOT),
    KX_STATUS_NAME(SEC_E_ILLEGAL_MESSAGE),
    KX_STATUS_NAME(SEC_E_CERT_UNKNOWN),
    KX_STATUS_NAME(SEC_E_CERT_EXPIRED),
    KX_STATUS_NAME(SEC_E_DECRYPT_FAILURE),
    KX_STATUS_NAME(SEC_E_ALGORITHM_MISMATCH),
    KX_STATUS_NAME(SEC_E_INVALID_PARAMETER),
    KX_STATUS_NAME(CERT_E_EXPIRED),
    KX_STATUS_NAME(CERT_E_UNTRUSTEDROOT),
    KX_STATUS_NAME(CERT_E_CHAINING),
    KX_STATUS_NAME(CERT_E_CN_NO_MATCH),
    KX_STATUS_NAME(CERT_E_WRONG_USAGE),
    KX_STATUS_NAME(CERT_E_PURPOSE),
    KX_STATUS_NAME(CERT_E_ROLE),
    KX_STATUS_NAME(CERT_E_REVOKED),
    KX_STATUS_NAME(CERT_E_INVALID_NAME),
    KX_STATUS_NAME(TRUST_E_CERT_SIGNATURE),
    KX_STATUS_NAME(TRUST_E_BASIC_CONSTRAINTS),
    KX_STATUS_NAME(CRYPT_E_REVOKED),
};
#undef KX_STATUS_NAME

}  // namespace

std::string HexNumber(std::uint32_t value) {
  char number[16];
  // Sixteen bytes hold "0x", eight digits and the NUL; %08lX zero-pads to eight upper-case digits,
  // and a 32-bit value never needs more.
  std::snprintf(number, sizeof number, "0x%08lX", static_cast<unsigned long>(value));
  return number;
}

std::string DescribeStatus(std::int32_t status) {
  // The code is reinterpreted as unsigned so the bit pattern shows: the int -2146893048 prints as
  // 0x80090308.
  const std::string number = HexNumber(static_cast<std::uint32_t>(status));
  for (const StatusName& known : kStatusNames) {
    // A known code reads, for example, "SEC_E_INVALID_TOKEN (0x80090308)".
    if (known.status == status) return std::string(known.name) + " (" + number + ")";
  }
  // Any code missing from the table comes back as the bare number.
  return number;
}

}  // namespace kx::platform
