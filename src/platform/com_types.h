// The OLE Automation types that the component's interface speaks: BSTR, VARIANT_BOOL,
// HRESULT, VARIANT and a one-dimensional SAFEARRAY of BSTR. On Windows they are the real
// ones from oleauto.h; elsewhere a small stand-in of our own on 16-bit units provides the
// same calls with the same ownership rules, so the engine and its callers compile unchanged.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#ifdef _WIN32
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#include <oleauto.h>
#else

using OLECHAR = char16_t;
using BSTR = OLECHAR*;
using VARIANT_BOOL = std::int16_t;
using HRESULT = std::int32_t;
using LONG = std::int32_t;
using INT = int;
using ULONG = std::uint32_t;
using VARTYPE = std::uint16_t;

constexpr VARIANT_BOOL VARIANT_TRUE = -1;
constexpr VARIANT_BOOL VARIANT_FALSE = 0;
constexpr HRESULT S_OK = 0;
constexpr HRESULT S_FALSE = 1;
constexpr HRESULT E_INVALIDARG = static_cast<HRESULT>(0x80070057u);
constexpr HRESULT E_OUTOFMEMORY = static_cast<HRESULT>(0x8007000Eu);
constexpr HRESULT DISP_E_BADINDEX = static_cast<HRESULT>(0x8002000Bu);
constexpr HRESULT DISP_E_BADVARTYPE = static_cast<HRESULT>(0x80020008u);

enum : VARTYPE { VT_EMPTY = 0, VT_BSTR = 8, VT_ARRAY = 0x2000 };

// A BSTR is a pointer to its first unit; its length in bytes sits in the 32 bits before
// it and a zero unit follows the text.
BSTR SysAllocString(const OLECHAR* text);
BSTR SysAllocStringLen(const OLECHAR* text, unsigned int length);
unsigned int SysStringLen(BSTR text);
void SysFreeString(BSTR text);

struct SAFEARRAYBOUND {
  ULONG cElements;
  LONG lLbound;
};

// Only what GetStructDefinition needs: one dimension of BSTR elements.
struct SAFEARRAY {
  std::uint16_t cDims;
  std::uint16_t fFeatures;
  ULONG cbElements;
  ULONG cLocks;
  void* pvData;
  SAFEARRAYBOUND rgsabound[1];
};

SAFEARRAY* SafeArrayCreateVector(VARTYPE vt, LONG lowerBound, ULONG count);
HRESULT SafeArrayPutElement(SAFEARRAY* array, const LONG* index, void* value);
HRESULT SafeArrayGetElement(SAFEARRAY* array, const LONG* index, void* value);
HRESULT SafeArrayGetLBound(SAFEARRAY* array, unsigned int dim, LONG* bound);
HRESULT SafeArrayGetUBound(SAFEARRAY* array, unsigned int dim, LONG* bound);
HRESULT SafeArrayDestroy(SAFEARRAY* array);

struct VARIANT {
  VARTYPE vt;
  std::uint16_t wReserved1, wReserved2, wReserved3;
  union {
    BSTR bstrVal;
    SAFEARRAY* parray;
    std::int64_t llVal;
  };
};

void VariantInit(VARIANT* v);
HRESULT VariantClear(VARIANT* v);

#endif  // _WIN32

namespace kx {

// Text of a BSTR argument up to its first zero unit; a null BSTR is the empty string.
std::u16string FromBstr(const BSTR text);

// A new BSTR holding the text; the caller owns it. Null when memory runs out.
BSTR ToBstr(std::u16string_view text);

inline VARIANT_BOOL ToVariantBool(bool value) { return value ? VARIANT_TRUE : VARIANT_FALSE; }

}  // namespace kx
