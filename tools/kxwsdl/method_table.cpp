// The method table and its call adapters. An adapter is generated from the member
// function itself: each parameter type picks its slot of the frame, and the trailing
// VARIANT_BOOL* receives the flag, so a table row cannot pass arguments out of order.
#include "method_table.h"

#include <algorithm>
#include <tuple>
#include <utility>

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
  if (type == ParamType::Int) slots_[index].Number<INT>() = static_cast<INT>(value);
  else slots_[index].Number<LONG>() = static_cast<LONG>(value);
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
  if constexpr (std::is_same_v<T, BSTR> || std::is_same_v<T, BSTR*>) return {NativeKind::Text, byPointer};
  else if constexpr (std::is_same_v<Value, VARIANT>) return {NativeKind::Variant, byPointer};
  else return {NativeKind::Integer, byPointer};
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

constexpr MethodParam InText(std::string_view name) { return {name, ParamDirection::In, ParamType::Bstr}; }
constexpr MethodParam OutText(std::string_view name) { return {name, ParamDirection::Out, ParamType::Bstr}; }
constexpr MethodParam InInt(std::string_view name) { return {name, ParamDirection::In, ParamType::Int}; }
constexpr MethodParam OutInt(std::string_view name) { return {name, ParamDirection::Out, ParamType::Int}; }
constexpr MethodParam OutLong(std::string_view name) { return {name, ParamDirection::Out, ParamType::Long}; }
constexpr MethodParam InOutLong(std::string_view name) { return {name, ParamDirection::InOut, ParamType::Long}; }
constexpr MethodParam OutVariant(std::string_view name) { return {name, ParamDirection::Out, ParamType::Variant}; }

// The parameter lists that several methods share.
std::vector<MethodParam> HeaderPartParams() {
  return {InText("bstrOpName"), InText("bstrPartName"), InText("bstrPartNS"), OutText("bstrType"),
          OutText("bstrTypeNS")};
}

std::vector<MethodParam> PartTypeParams() {
  return {InText("bstrMethod"), InText("bstrPartName"), OutText("bstrType"), OutText("bstrTypeNS")};
}

std::vector<MethodInfo> BuildTable() {
  using C = ZRWSDLclientobj;
  return {
      Row<&C::ParseFile>("ParseFile", {InText("bstrFileURL")}),
      Row<&C::ReadServiceDesc>("ReadServiceDesc", {InText("bstrSvcName"), InText("bstrPortName")}),
      Row<&C::GetMethodSOAPAction>("GetMethodSOAPAction", {InText("bstrMethod"), OutText("bstrSOAPAction")}),
      Row<&C::GetMethodNamespaceURI>("GetMethodNamespaceURI", {InText("bstrMethod"), OutText("bstrMethodNS")}),
      Row<&C::GetSOAPAddress>("GetSOAPAddress", {OutText("bstrHost"), OutText("bstrURI"), OutInt("nPortNbr")}),
      Row<&C::GetSOAPInputBodyUse>("GetSOAPInputBodyUse", {InText("bstrOpName"), OutText("bstrUse")}),
      Row<&C::GetSOAPOutputBodyUse>("GetSOAPOutputBodyUse", {InText("bstrOpName"), OutText("bstrUse")}),
      Row<&C::GetSOAPInputBodyEncStyle>("GetSOAPInputBodyEncStyle",
                                        {InText("bstrOpName"), OutText("bstrEncStyle")}),
      Row<&C::GetSOAPOutputBodyEncStyle>("GetSOAPOutputBodyEncStyle",
                                         {InText("bstrOpName"), OutText("bstrEncStyle")}),
      Row<&C::GetSOAPBindingStyle>("GetSOAPBindingStyle", {OutText("bstrStyle")}),
      Row<&C::GetSOAPBindingTransport>("GetSOAPBindingTransport", {OutText("bstrTransport")}),
      Row<&C::GetMethodNamesBySOAPAction>("GetMethodNamesBySOAPAction",
                                          {InText("bstrSOAPAction"), OutText("bstrMethod"), OutText("bstrMethodNS")}),
      Row<&C::IsMethodParam>("IsMethodParam", {InText("bstrMethod"), InText("bstrParam")}),
      Row<&C::GetInputMsgPartType>("GetInputMsgPartType", PartTypeParams()),
      Row<&C::GetOutputMsgPartType>("GetOutputMsgPartType", PartTypeParams()),
      Row<&C::IsInputMsgPart>("IsInputMsgPart", {InText("bstrMethod"), InText("bstrPartName")}),
      Row<&C::IsOutputMsgPart>("IsOutputMsgPart", {InText("bstrMethod"), InText("bstrPartName")}),
      Row<&C::GetFirstInParamName>("GetFirstInParamName",
                                   {InText("bstrMethod"), OutText("bstrName"), OutLong("lPosition")}),
      Row<&C::GetNextInParamName>("GetNextInParamName",
                                  {InText("bstrMethod"), OutText("bstrName"), InOutLong("lPosition")}),
      Row<&C::GetFirstOutParamName>("GetFirstOutParamName",
                                    {InText("bstrMethod"), OutText("bstrName"), OutLong("lPosition")}),
      Row<&C::GetNextOutParamName>("GetNextOutParamName",
                                   {InText("bstrMethod"), OutText("bstrName"), InOutLong("lPosition")}),
      Row<&C::GetHeaderElemType>("GetHeaderElemType", {InText("bstrElemName"), InText("bstrElemNS"),
                                                       OutText("bstrType"), OutText("bstrTypeNS")}),
      Row<&C::GetDefinitionsTNS>("GetDefinitionsTNS", {OutText("bstrTNS")}),
      Row<&C::SetUserAgent>("SetUserAgent", {InText("bstrUserAgent")}),
      Row<&C::GetUserAgent>("GetUserAgent", {OutText("bstrUserAgent")}),
      Row<&C::SetHTTPTimeout>("SetHTTPTimeout", {InInt("nPeriod")}),
      Row<&C::SetHTTPHeaders>("SetHTTPHeaders", {InText("bstrHeaders")}),
      Row<&C::GetStructMemberType>("GetStructMemberType",
                                   {InText("bstrStructName"), InText("bstrStructNS"), InText("bstrMemberName"),
                                    InText("bstrMemberNS"), OutText("bstrType"), OutText("bstrTypeNS")}),
      Row<&C::GetComplexBaseType>("GetComplexBaseType", {InText("bstrName"), InText("bstrNS"),
                                                         OutText("bstrBaseType"), OutText("bstrBaseTypeNS")}),
      Row<&C::GetArrayType>("GetArrayType", {InText("bstrArrayName"), InText("bstrArrayNS"), OutText("bstrType"),
                                             OutText("bstrTypeNS")}),
      Row<&C::GetInputHeaderPartType>("GetInputHeaderPartType", HeaderPartParams()),
      Row<&C::GetOutputHeaderPartType>("GetOutputHeaderPartType", HeaderPartParams()),
      Row<&C::GetInHeaderFaultPartType>("GetInHeaderFaultPartType", HeaderPartParams()),
      Row<&C::GetOutHeaderFaultPartType>("GetOutHeaderFaultPartType", HeaderPartParams()),
      Row<&C::GetFaultDetailPartType>("GetFaultDetailPartType", HeaderPartParams()),
      Row<&C::GetArrayDims>("GetArrayDims", {InText("bstrArrayName"), InText("bstrArrayNS"), OutLong("lDims")}),
      Row<&C::GetOperationReturnType>("GetOperationReturnType", PartTypeParams()),
      Row<&C::GetOperationBindingStyle>("GetOperationBindingStyle", {InText("bstrOpName"), OutText("bstrStyle")}),
      Row<&C::GetDescription>("GetDescription", {InText("bstrProxyName"), OutText("bstrDescrition")}),
      Row<&C::GetServiceList>("GetServiceList", {OutText("bstrServiceList")}),
      Row<&C::GetPortList>("GetPortList", {InText("bstrServiceName"), OutText("bstrPortList")}),
      Row<&C::GetStructDefinition>("GetStructDefinition", {OutVariant("pVariant")}),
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
