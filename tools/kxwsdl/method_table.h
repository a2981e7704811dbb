// The component's interface as data: its 42 methods in interface order, each with its
// parameters (name, direction, type) as component/method_list.inc lists them, and one
// call adapter that passes the slots of a CallFrame to the real method. The script command
// parses arguments and writes results from this table alone.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <type_traits>
#include <vector>

#include "component/zrwsdl_client_obj.h"
#include "platform/com_types.h"

namespace kx::cli {

enum class ParamDirection { In, Out, InOut };
enum class ParamType { Bstr, Int, Long, Variant };

struct MethodParam {
  std::string_view name;
  ParamDirection direction;
  ParamType type;
};

// Where the values of one call live: one slot per parameter in table order, the flag
// and the HRESULT. Strings and the variant still held at the end are freed.
class CallFrame {
 public:
  struct Slot {
    BSTR text = nullptr;
    INT intValue = 0;
    LONG longValue = 0;
    VARIANT variant;

    // The integer storage for a parameter of type INT or LONG. Where the two types are
    // one, both land in the same field, so callers and adapters always agree.
    template <class T>
    T& Number() {
      if constexpr (std::is_same_v<T, INT>) {
        return intValue;
      } else {
        static_assert(std::is_same_v<T, LONG>);
        return longValue;
      }
    }
  };

  explicit CallFrame(std::size_t paramCount);
  ~CallFrame();
  CallFrame(const CallFrame&) = delete;
  CallFrame& operator=(const CallFrame&) = delete;

  Slot& operator[](std::size_t index) { return slots_[index]; }
  std::size_t size() const { return slots_.size(); }

  // The integer value of slot index for a parameter of the given type.
  std::int32_t Number(std::size_t index, ParamType type);
  void SetNumber(std::size_t index, ParamType type, std::int32_t value);

  VARIANT_BOOL result = VARIANT_FALSE;
  HRESULT hr = S_OK;

 private:
  std::vector<Slot> slots_;
};

using CallAdapter = HRESULT (*)(ZRWSDLclientobj& component, CallFrame& frame);

// How a parameter appears in the C++ signature. INT and LONG are one type off Windows,
// so the signature only tells an integer.
enum class NativeKind { Text, Integer, Variant };
struct NativeParam {
  NativeKind kind;
  bool byPointer;
};

struct MethodInfo {
  std::string_view name;
  std::vector<MethodParam> params;  // without the final [out,retval] flag
  bool hasResultFlag = true;        // every method but GetStructDefinition
  CallAdapter call = nullptr;
  std::vector<NativeParam> nativeParams;  // read off the member function's signature
};

// MethodTable()
//
// The 42 methods in interface order (dispatch identifiers 0 to 41).
const std::vector<MethodInfo>& MethodTable();

// FindMethod()
//
// The method of that exact name, or null.
const MethodInfo* FindMethod(std::u16string_view name);

}  // namespace kx::cli
