// Reading port types and operations. Their faults end the load without a message.
#include "wsdl/wsdl_port_type.h"

#include "xml/namespaces.h"

namespace kx {

using namespace std::string_view_literals;

// Each non-empty token takes the next position, so with "a b  a" a gets 0 and b gets 1, the empty
// token between the two spaces takes none, and the repeated a is not entered but still moves the
// count to 3. Empty text yields an empty map.
ParameterPositions SplitParameterOrder(std::u16string_view text) {
  ParameterPositions positions;
  std::int32_t next = 0;
  std::size_t start = 0;
  // The bound includes text.size() so the token after the last space is read; start then passes
  // the size at end + 1 and the loop stops.
  while (start <= text.size()) {
    std::size_t end = text.find(u' ', start);
    if (end == std::u16string_view::npos) end = text.size();
    if (end > start) {
      // emplace leaves an existing key untouched, which is how a repeat keeps its first position.
      positions.emplace(std::u16string(text.substr(start, end - start)), next);  // a repeat keeps its first
      ++next;
    }
    start = end + 1;
  }
  return positions;
}

void WsdlOperationMessage::ReadAttributes(const AttributeMap& attributes, const PrefixScope& prefixes) {
  // Any element name other than "input" takes the output texts below.
  const bool input = SameUnits(elementName_, u"input"sv);
  // The name is optional, so a repeated input or output element keeps the earlier name unless it
  // gives one of its own.
  if (const std::u16string* name = attributes.FindValue(ns::kWsdl, elementName_, u"name"sv)) name_ = *name;
  const std::u16string* message = attributes.FindValue(ns::kWsdl, elementName_, u"message"sv);
  // RaiseFault never returns, so the dereference below only runs when the attribute exists.
  if (message == nullptr) {
    RaiseFault(FaultForm::Dropped, input ? u"Required attribute 'message' missing on element: 'input'"sv
                                         : u"Required attribute 'message' missing on element: 'output'"sv);
  }
  message_ = ResolveOrRaise(*message, prefixes, FaultForm::Dropped,
                            input ? u"Unresolvable namespace for attribute 'message' on element: 'input'"sv
                                  : u"Unresolvable namespace for attribute 'message' on element: 'output'"sv);
}

void WsdlFault::ReadAttributes(const AttributeMap& attributes, const PrefixScope& prefixes) {
  // The name is required here even though CreateChild has already checked it before the record was
  // made.
  const std::u16string* name = attributes.FindValue(ns::kWsdl, u"fault"sv, u"name"sv);
  if (name == nullptr) RaiseFault(FaultForm::Dropped, u"Required attribute 'name' missing on element: 'fault'"sv);
  name_ = *name;
  const std::u16string* message = attributes.FindValue(ns::kWsdl, u"fault"sv, u"message"sv);
  if (message == nullptr) {
    RaiseFault(FaultForm::Dropped, u"Required attribute 'message' missing on element: 'fault'"sv);
  }
  message_ = ResolveOrRaise(*message, prefixes, FaultForm::Dropped,
                            u"Unresolvable namespace for attribute 'message' on element: 'fault'"sv);
}

std::optional<std::int32_t> WsdlOperation::PositionOf(std::u16string_view partName) const {
  // The map's std::less<> comparator lets the view be looked up without building a string.
  auto at = positions_.find(partName);
  if (at == positions_.end()) return std::nullopt;
  return at->second;
}

void WsdlOperation::ReadAttributes(const AttributeMap& attributes, const PrefixScope&) {
  // parameterOrder wins when both attributes are present; paramorder is read only in its absence.
  const std::u16string* order = attributes.FindValue(ns::kWsdl, u"operation"sv, u"parameterOrder"sv);
  if (order == nullptr) order = attributes.FindValue(ns::kWsdl, u"operation"sv, u"paramorder"sv);
  // Without either attribute the text and the positions stay empty, so PositionOf returns nullopt
  // for every part.
  if (order == nullptr) return;
  parameterOrder_ = *order;
  // The positions are keyed by their own copied strings, so they do not depend on the text member.
  positions_ = SplitParameterOrder(parameterOrder_);
}

ElementHandler* WsdlOperation::CreateChild(const std::u16string& namespaceUri, std::u16string_view localName,
                                           std::u16string_view, const AttributeMap& attributes,
                                           const PrefixScope& prefixes) {
  // Elements outside the WSDL namespace, and unknown local names below, get no handler.
  if (!SameUnits(namespaceUri, ns::kWsdl)) return nullptr;
  WsdlOperationMessage* message = nullptr;
  if (SameUnits(localName, u"input"sv)) {
    // Input and output are embedded members, so a repeated element reads into the same record
    // again and its message replaces the earlier one.
    message = &input_;
  } else if (SameUnits(localName, u"output"sv)) {
    message = &output_;
  } else if (SameUnits(localName, u"fault"sv)) {
    const std::u16string* name = attributes.FindValue(ns::kWsdl, u"fault"sv, u"name"sv);
    if (name == nullptr) RaiseFault(FaultForm::Dropped, u"Required attribute 'name' missing on element: 'fault'."sv);
    // A fault whose name is already taken is parked in the discard slot but still returned, so it
    // reads its attributes and receives its element's events without entering the map.
    WsdlFault* fault = EnterFirstStays(faults_, *name, NewRecord<WsdlFault>(FaultForm::Dropped), discarded_);
    fault->SetNamespace(GetNamespace());
    fault->ReadAttributes(attributes, prefixes);
    return fault;
  } else {
    return nullptr;
  }
  message->SetNamespace(GetNamespace());
  message->ReadAttributes(attributes, prefixes);
  return message;
}

ElementHandler* WsdlPortType::CreateChild(const std::u16string& namespaceUri, std::u16string_view localName,
                                          std::u16string_view, const AttributeMap& attributes,
                                          const PrefixScope& prefixes) {
  if (!SameUnits(namespaceUri, ns::kWsdl) || !SameUnits(localName, u"operation"sv)) return nullptr;
  const std::u16string* name = attributes.FindValue(ns::kWsdl, u"operation"sv, u"name"sv);
  if (name == nullptr) RaiseFault(FaultForm::Dropped, u"Required attribute 'name' missing on element: 'operation'."sv);
  // Operations follow the same first-one-stays rule as faults, and a failed allocation ends the
  // load in the dropped form.
  WsdlOperation* operation =
      EnterFirstStays(operations_, *name, NewRecord<WsdlOperation>(FaultForm::Dropped, *name), discarded_);
  operation->SetNamespace(GetNamespace());
  operation->ReadAttributes(attributes, prefixes);
  return operation;
}

}  // namespace kx
