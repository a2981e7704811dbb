// Stand-in for the OLE Automation string, array and variant calls off Windows, with the
// layouts and ownership rules of the real ones.
#include "platform/com_types.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace {

using Prefix = std::uint32_t;

}  // namespace

// Allocates one block holding a Prefix with the byte length, then the characters, then a zero
// unit, and returns a pointer just past the prefix; SysStringLen and SysFreeString step back from
// it. With two-byte OLECHAR, length 3 asks for 4 + 4 * 2 = 12 bytes and stores 6.
BSTR SysAllocStringLen(const OLECHAR* text, unsigned int length) {
  const std::size_t bytes = sizeof(Prefix) + (std::size_t(length) + 1) * sizeof(OLECHAR);
  auto* block = static_cast<unsigned char*>(std::malloc(bytes));
  if (block == nullptr) return nullptr;
  const Prefix byteLength = length * sizeof(OLECHAR);
  std::memcpy(block, &byteLength, sizeof byteLength);
  auto* units = reinterpret_cast<OLECHAR*>(block + sizeof(Prefix));
  // A null text still gives a string of the requested length, all zero units.
  if (text != nullptr)
    std::memcpy(units, text, length * sizeof(OLECHAR));
  else
    std::memset(units, 0, length * sizeof(OLECHAR));
  // The terminator is outside the stored length, so the result also reads as a zero-terminated
  // string.
  units[length] = 0;
  return units;
}

// Counts units up to the first zero; a null pointer gives null, not an empty string.
BSTR SysAllocString(const OLECHAR* text) {
  if (text == nullptr) return nullptr;
  unsigned int length = 0;
  while (text[length] != 0) ++length;
  return SysAllocStringLen(text, length);
}

unsigned int SysStringLen(BSTR text) {
  if (text == nullptr) return 0;
  Prefix byteLength;
  // The length comes from the prefix, not from a scan, so zero units inside the string are
  // counted.
  std::memcpy(&byteLength, reinterpret_cast<unsigned char*>(text) - sizeof(Prefix), sizeof byteLength);
  return byteLength / sizeof(OLECHAR);
}

void SysFreeString(BSTR text) {
  // The block began at the prefix, so that address is the one malloc returned.
  if (text != nullptr) std::free(reinterpret_cast<unsigned char*>(text) - sizeof(Prefix));
}

SAFEARRAY* SafeArrayCreateVector(VARTYPE vt, LONG lowerBound, ULONG count) {
  // Only vectors of BSTR are supported; any other element type gives null.
  if (vt != VT_BSTR) return nullptr;
  auto* array = static_cast<SAFEARRAY*>(std::calloc(1, sizeof(SAFEARRAY)));
  if (array == nullptr) return nullptr;
  array->cDims = 1;
  array->cbElements = sizeof(BSTR);
  array->rgsabound[0] = {count, lowerBound};
  // With a count of 0, pvData stays null from calloc and no element storage exists.
  if (count > 0) {
    array->pvData = std::calloc(count, sizeof(BSTR));
    if (array->pvData == nullptr) {
      std::free(array);
      return nullptr;
    }
  }
  return array;
}

namespace {

BSTR* ElementSlot(SAFEARRAY* array, const LONG* index) {
  if (array == nullptr || index == nullptr) return nullptr;
  // Sixty-four-bit arithmetic keeps index minus lower bound from overflowing; with lower bound 1
  // and count 3, indices 1 to 3 map to slots 0 to 2, while 0 and 4 give null.
  const std::int64_t offset = std::int64_t(*index) - array->rgsabound[0].lLbound;
  if (offset < 0 || offset >= std::int64_t(array->rgsabound[0].cElements)) return nullptr;
  return static_cast<BSTR*>(array->pvData) + offset;
}

}  // namespace

// Like the real call, the array receives its own copy of the string.
HRESULT SafeArrayPutElement(SAFEARRAY* array, const LONG* index, void* value) {
  BSTR* slot = ElementSlot(array, index);
  if (slot == nullptr) return DISP_E_BADINDEX;
  auto source = static_cast<BSTR>(value);
  // The copy is made before the old string is freed, so on allocation failure the slot keeps its
  // previous string.
  BSTR copy = source == nullptr ? nullptr : SysAllocStringLen(source, SysStringLen(source));
  if (source != nullptr && copy == nullptr) return E_OUTOFMEMORY;
  SysFreeString(*slot);
  *slot = copy;
  return S_OK;
}

// Hands out a copy that the caller frees.
HRESULT SafeArrayGetElement(SAFEARRAY* array, const LONG* index, void* value) {
  BSTR* slot = ElementSlot(array, index);
  if (slot == nullptr) return DISP_E_BADINDEX;
  BSTR copy = *slot == nullptr ? nullptr : SysAllocStringLen(*slot, SysStringLen(*slot));
  *static_cast<BSTR*>(value) = copy;
  return S_OK;
}

HRESULT SafeArrayGetLBound(SAFEARRAY* array, unsigned int dim, LONG* bound) {
  if (array == nullptr || dim != 1) return DISP_E_BADINDEX;
  *bound = array->rgsabound[0].lLbound;
  return S_OK;
}

HRESULT SafeArrayGetUBound(SAFEARRAY* array, unsigned int dim, LONG* bound) {
  if (array == nullptr || dim != 1) return DISP_E_BADINDEX;
  *bound = array->rgsabound[0].lLbound + LONG(array->rgsabound[0].cElements) - 1;
  return S_OK;
}

HRESULT SafeArrayDestroy(SAFEARRAY* array) {
  if (array == nullptr) return S_OK;
  auto* elements = static_cast<BSTR*>(array->pvData);
  // Every slot is freed; a slot never filled is null, which SysFreeString ignores.
  for (ULONG i = 0; i < array->rgsabound[0].cElements; ++i) SysFreeString(elements[i]);
  std::free(array->pvData);
  std::free(array);
  return S_OK;
}

void VariantInit(VARIANT* v) { std::memset(v, 0, sizeof *v); }

HRESULT VariantClear(VARIANT* v) {
  // Only empty, BSTR and BSTR-array variants are cleared; any other type returns DISP_E_BADVARTYPE
  // and is left as it was.
  if (v->vt == VT_BSTR)
    SysFreeString(v->bstrVal);
  else if (v->vt == (VT_ARRAY | VT_BSTR))
    SafeArrayDestroy(v->parray);
  else if (v->vt != VT_EMPTY)
    return DISP_E_BADVARTYPE;
  VariantInit(v);
  return S_OK;
}

namespace kx {

std::u16string FromBstr(const BSTR text) {
  if (text == nullptr) return {};
  // Stops at the first zero unit, not at the stored length.
  return std::u16string(text);
}

BSTR ToBstr(std::u16string_view text) { return SysAllocStringLen(text.data(), static_cast<unsigned int>(text.size())); }

}  // namespace kx
