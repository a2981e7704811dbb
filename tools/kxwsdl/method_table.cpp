// The method table and its call adapters. The rows are expanded from method_list.inc,
// the list the component object and the COM server are built from. An adapter is
// generated from the member function itself: each parameter type picks its slot of the
// frame, and the trailing VARIANT_BOOL* receives the flag, so a table row cannot pass
// arguments out of order.
#include "method_table.h"

#include <algorithm>
#include <tuple>
#include <utility>

#include "component/method_list.h"

namespace kx::cli {

CallFrame::CallFrame(std::size_t paramCount) : slots_(paramCount) {
  for (Slot& slot : slots_) VariantInit(&slot.variant);
}

CallFrame::~CallFrame() {
  for (Slot& slot : slots_) {
    SysFreeString(slot.text);
    VariantClear(&slot.variant);
  }
}

std::int32_t CallFrame::Number(std::size_t index, ParamType type) {
  if (type == ParamType::Int) return static_cast<std::int32_t>(slots_[index].Number<INT>());
  return static_cast<std::int32_t>(slots_[index].Number<LONG>());
}

void CallFrame::SetNumber(std::size_t index, ParamType type, std::int32_t value) {
  if (type == ParamType::Int)
    slots_[index].Number<INT>() = static_cast<INT>(value);
  else
    slots_[index].Number<LONG>() = static_cast<LONG>(value);
}

namespace {

// One argument of the native call, taken from its slot.
template <class T>
T Argument(CallFrame& frame, std::size_t index) {
  if constexpr (std::is_same_v<T, VARIANT_BOOL*>) {
    return &frame.result;
  } else if constexpr (std::is_same_v<T, BSTR>) {
    return frame[index].text;
  } else if constexpr (std::is_same_v<T, BSTR*>) {
    return &frame[index].text;
  } else if constexpr (std::is_same_v<T, VARIANT*>) {
    return &frame[index].variant;
  } else if constexpr (std::is_pointer_v<T>) {
    return &frame[index].Number<std::remove_pointer_t<T>>();
  } else {
    return frame[index].Number<T>();
  }
}

template <class T>
NativeParam NativeOf() {
  using Value = std::remove_pointer_t<T>;
  constexpr bool byPointer = std::is_pointer_v<T> && !std::is_same_v<T, BSTR>;
  if constexpr (std::is_same_v<T, BSTR> || std::is_same_v<T, BSTR*>)
    return {NativeKind::Text, byPointer};
  else if constexpr (std::is_same_v<Value, VARIANT>)
    return {NativeKind::Variant, byPointer};
  else
    return {NativeKind::Integer, byPointer};
}

template <auto Method>
struct Adapter;

template <class... Args, HRESULT (ZRWSDLclientobj::*Method)(Args...)>
struct Adapter<Method> {
  static HRESULT Call(ZRWSDLclientobj& component, CallFrame& frame) {
    return CallWith(component, frame, std::index_sequence_for<Args...>{});
  }

  template <std::size_t... I>
  static HRESULT CallWith(ZRWSDLclientobj& component, CallFrame& frame, std::index_sequence<I...>) {
    return (component.*Method)(Argument<Args>(frame, I)...);
  }

  static constexpr bool kHasFlag =
      std::is_same_v<std::tuple_element_t<sizeof...(Args) - 1, std::tuple<Args...>>, VARIANT_BOOL*>;

  // The parameters without the flag.
  static std::vector<NativeParam> Params() {
    std::vector<NativeParam> params{NativeOf<Args>()...};
    if (kHasFlag) params.pop_back();
    return params;
  }
};

template <auto Method>
MethodInfo Row(std::string_view name, std::vector<MethodParam> params) {
  return MethodInfo{name, std::move(params), Adapter<Method>::kHasFlag, &Adapter<Method>::Call,
                    Adapter<Method>::Params()};
}

// The tokens of a row of method_list.inc as the table's values.
#define KX_TABLE_PARAM(direction, type, name) \
  { #name, KX_TABLE_DIRECTION_##direction, KX_TABLE_TYPE_##type }
#define KX_TABLE_DIRECTION_in ParamDirection::In
#define KX_TABLE_DIRECTION_out ParamDirection::Out
#define KX_TABLE_DIRECTION_inout ParamDirection::InOut
#define KX_TABLE_TYPE_BSTR ParamType::Bstr
#define KX_TABLE_TYPE_INT ParamType::Int
#define KX_TABLE_TYPE_LONG ParamType::Long
#define KX_TABLE_TYPE_VARIANT ParamType::Variant

std::vector<MethodInfo> BuildTable() {
  using C = ZRWSDLclientobj;
  return {
#define KX_METHOD(name, id, flag, ...) Row<&C::name>(#name, {KX_EACH(KX_TABLE_PARAM, __VA_ARGS__)}),
#include "component/method_list.inc"
  };
}

}  // namespace

const std::vector<MethodInfo>& MethodTable() {
  static const std::vector<MethodInfo> table = BuildTable();
  return table;
}

const MethodInfo* FindMethod(std::u16string_view name) {
  for (const MethodInfo& method : MethodTable()) {
    if (name.size() == method.name.size() && std::equal(name.begin(), name.end(), method.name.begin())) {
      return &method;
    }
  }
  return nullptr;
}

}  // namespace kx::cli
