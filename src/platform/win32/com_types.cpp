// The win32 side of the BSTR conversions: OLECHAR is a 16-bit wchar_t here, so the
// units are copied across unchanged.
#include "platform/com_types.h"

#include <cwchar>

static_assert(sizeof(OLECHAR) == sizeof(char16_t), "OLECHAR must be 16 bits on Windows");

namespace kx {

std::u16string FromBstr(const BSTR text) {
  if (text == nullptr) return {};
  return std::u16string(reinterpret_cast<const char16_t*>(text), std::wcslen(text));
}

BSTR ToBstr(std::u16string_view text) {
  return SysAllocStringLen(reinterpret_cast<const OLECHAR*>(text.data()), static_cast<UINT>(text.size()));
}

}  // namespace kx
