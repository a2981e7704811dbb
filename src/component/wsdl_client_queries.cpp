// The query side of WsdlClient: selecting a service and port, the description-wide
// lists, and the operation, type and generation answers on the selected port.
//
// Operation answers start from the binding of the selected service and port, looked up
// again on every call in whatever model is loaded; the rules themselves live in query/.
#include <optional>
#include <string>

#include "component/soap_address.h"
#include "component/wsdl_client.h"
#include "query/operation_queries.h"
#include "query/parameters.h"
#include "query/part_rules.h"
#include "query/selection.h"
#include "wsdl/wsdl_model.h"

namespace kx {

namespace {

// The location of the SOAP address of a port, whatever its SOAP version, looked up by
// service and port name; empty when the service or the port does not exist.
std::optional<std::u16string> FindPortLocation(const WsdlModel* model, const std::u16string& serviceName,
                                               const std::u16string& portName) {
  // A missing model, service or port each give no value; a port that exists but has an empty
  // address location still gives a value, the empty text, which SelectServicePort tells apart from
  // a missing port.
  if (model == nullptr) return std::nullopt;
  const WsdlService* service = model->Definitions().FindService(serviceName);
  if (service == nullptr) return std::nullopt;
  // The port is searched only among the ports of this service, so a port of the same name under
  // another service is not found.
  const WsdlPort* port = service->FindPort(portName);
  if (port == nullptr) return std::nullopt;
  return port->Address().Location();
}

// Each name followed by one space, in map order.
template <class Map, class Keep>
std::u16string NameList(const Map& records, Keep keep) {
  // No kept record gives an empty text; two kept names A and B give "A B ", with the trailing
  // space kept.
  std::u16string list;
  for (const auto& [name, record] : records) {
    // The filter sees the record, not its name: ServiceList keeps every service, PortList decides
    // from the port's SOAP version and address.
    if (!keep(*record)) continue;
    list.append(name);
    list.push_back(u' ');
  }
  return list;
}

// The description and the binding of the selected port; both null when there is no model
// or the selection names nothing in it.
struct Selected {
  // Set together with binding, so it is non-null whenever the selection converts to true.
  const WsdlDefinitions* definitions = nullptr;
  const WsdlBinding* binding = nullptr;

  // Only the binding is tested; Schemas() dereferences definitions, so call it only on a selection
  // that converts to true.
  explicit operator bool() const { return binding != nullptr; }
  const SchemaSet& Schemas() const { return definitions->Types().Schemas(); }
};

// Worked out again on every query, with nothing cached, so answers follow the model loaded now and
// the names selected now, even names whose SelectServicePort returned false.
Selected SelectionOf(const WsdlClient& client) {
  const WsdlModel* model = client.Model();
  if (model == nullptr) return {};
  const WsdlDefinitions& definitions = model->Definitions();
  // The stored service and port names are used as they stand; a failed lookup leaves both pointers
  // null.
  const WsdlBinding* binding = query::SelectedBinding(definitions, client.SelectedService(), client.SelectedPort());
  if (binding == nullptr) return {};
  return Selected{&definitions, binding};
}

// The binding operation of that name on the selected port.
const WsdlBindingOperation* SelectedOperation(const Selected& selected, const std::u16string& operation) {
  // A false selection yields null without touching the binding; a non-null result therefore means
  // the selection was found.
  return selected ? query::BindingOperation(*selected.binding, operation) : nullptr;
}

// A text of the binding operation's input or output body.
std::optional<std::u16string> BodyText(const Selected& selected, const std::u16string& operation,
                                       query::MessageSide side,
                                       const std::u16string& (SoapMessageBody::*field)() const) {
  // No selection, or no operation of that name on the binding, gives no value.
  const WsdlBindingOperation* found = SelectedOperation(selected, operation);
  if (found == nullptr) return std::nullopt;
  // The member pointer picks the text, so one helper serves Use and EncodingStyle on either side;
  // the text is returned as a value even when it is empty.
  return (query::MessageBody(*found, side).*field)();
}

// The part type rule on one message of the operation.
std::optional<TypeAnswer> MessagePartType(const Selected& selected, const std::u16string& method,
                                          query::MessageSide side, const std::u16string& part) {
  // Without a selection there is no binding to find the operation's message from.
  if (!selected) return std::nullopt;
  // The message is reached through the binding's operation of that name; no message on that side
  // gives no value.
  const WsdlMessage* message = query::OperationMessage(*selected.definitions, *selected.binding, method, side);
  if (message == nullptr) return std::nullopt;
  return query::PartType(selected.Schemas(), *message, part);
}

// The step's name is copied into an owned string, so the answer stays valid after the step is
// gone.
std::optional<ParamAnswer> Answer(const std::optional<query::PartStep>& step) {
  if (!step) return std::nullopt;
  return ParamAnswer{std::u16string(step->name), step->position};
}

// Both the selection and the message are looked up afresh, so a load between a first and a next
// call changes what the walk sees.
std::optional<ParamAnswer> FirstParam(const Selected& selected, const std::u16string& method, query::MessageSide side) {
  if (!selected) return std::nullopt;
  const WsdlMessage* message = query::OperationMessage(*selected.definitions, *selected.binding, method, side);
  if (message == nullptr) return std::nullopt;
  // The first part comes from the message's part list alone, while NextParam hands the whole
  // message with a position to continue from.
  return Answer(query::FirstPart(message->Parts()));
}

std::optional<ParamAnswer> NextParam(const Selected& selected, const std::u16string& method, query::MessageSide side,
                                     std::int32_t position) {
  // Same lookups as FirstParam; a position that matches no following part gives whatever NextPart
  // returns, mapped to no value when it is empty.
  if (!selected) return std::nullopt;
  const WsdlMessage* message = query::OperationMessage(*selected.definitions, *selected.binding, method, side);
  if (message == nullptr) return std::nullopt;
  return Answer(query::NextPart(*message, position));
}

std::optional<TypeAnswer> HeaderType(const Selected& selected, const std::u16string& operation, query::MessageSide side,
                                     const QualifiedName& part) {
  // A non-null operation implies the selection was found, so dereferencing selected.definitions
  // below is only reached when it is set.
  const WsdlBindingOperation* found = SelectedOperation(selected, operation);
  if (found == nullptr) return std::nullopt;
  return query::HeaderPartType(*selected.definitions, *found, side, part);
}

std::optional<TypeAnswer> HeaderFaultType(const Selected& selected, const std::u16string& operation,
                                          query::MessageSide side, const QualifiedName& part) {
  // The same guard as HeaderType: the operation found proves definitions is set.
  const WsdlBindingOperation* found = SelectedOperation(selected, operation);
  if (found == nullptr) return std::nullopt;
  return query::HeaderFaultPartType(*selected.definitions, *found, side, part);
}

}  // namespace

// The new names are stored before any lookup, while addressLocation_ and address_ are assigned
// only further down: after selecting an existing port and then a missing one, SelectedService
// gives the new name and AddressLocation the old address.
bool WsdlClient::SelectServicePort(const std::u16string& serviceName, const std::u16string& portName) {
  // The names stay selected whatever the lookup finds.
  selectedService_ = serviceName;
  selectedPort_ = portName;

  const std::optional<std::u16string> location = FindPortLocation(model_.get(), serviceName, portName);
  // No model, service or port: false, with the previous address left in place.
  if (!location) return false;
  addressLocation_ = *location;
  // An empty address location is stored, but address_ keeps the value of the last successful
  // selection and the call reports false.
  if (addressLocation_.empty()) return false;
  address_ = SplitSoapAddress(addressLocation_);
  return true;
}

std::optional<std::u16string> WsdlClient::DefinitionsTns() const {
  if (!model_) return std::nullopt;
  // The target namespace is returned as a value even when it is empty.
  return model_->Definitions().TargetNamespace();
}

std::optional<std::u16string> WsdlClient::ServiceList() const {
  if (!model_) return std::nullopt;
  // Every service is listed, in the order of the services map.
  return NameList(model_->Definitions().Services(), [](const WsdlService&) { return true; });
}

// Only ports reachable over SOAP 1.1: a SOAP 1.2 address, or none, leaves a port out.
std::optional<std::u16string> WsdlClient::PortList(const std::u16string& serviceName) const {
  if (!model_) return std::nullopt;
  const WsdlService* service = model_->Definitions().FindService(serviceName);
  // An unknown service gives an empty list as a value, unlike a missing model, which gives no
  // value.
  if (service == nullptr) return std::u16string();
  return NameList(service->Ports(), [](const WsdlPort& port) {
    // A SOAP 1.1 port is still left out when its address location is empty.
    return port.Version() == SoapVersion::Soap11 && !port.Address().Location().empty();
  });
}

std::optional<std::u16string> WsdlClient::MethodSoapAction(const std::u16string& method) const {
  const WsdlBindingOperation* found = SelectedOperation(SelectionOf(*this), method);
  if (found == nullptr) return std::nullopt;
  // A found operation gives its SOAP action as a value, possibly the empty text.
  return found->Soap().SoapAction();
}

std::optional<std::u16string> WsdlClient::MethodNamespace(const std::u16string& method) const {
  const WsdlBindingOperation* found = SelectedOperation(SelectionOf(*this), method);
  if (found == nullptr) return std::nullopt;
  return query::MethodNamespace(*found);
}

std::optional<std::u16string> WsdlClient::InputBodyUse(const std::u16string& operation) const {
  return BodyText(SelectionOf(*this), operation, query::MessageSide::Input, &SoapMessageBody::Use);
}

std::optional<std::u16string> WsdlClient::OutputBodyUse(const std::u16string& operation) const {
  return BodyText(SelectionOf(*this), operation, query::MessageSide::Output, &SoapMessageBody::Use);
}

std::optional<std::u16string> WsdlClient::InputBodyEncodingStyle(const std::u16string& operation) const {
  return BodyText(SelectionOf(*this), operation, query::MessageSide::Input, &SoapMessageBody::EncodingStyle);
}

std::optional<std::u16string> WsdlClient::OutputBodyEncodingStyle(const std::u16string& operation) const {
  return BodyText(SelectionOf(*this), operation, query::MessageSide::Output, &SoapMessageBody::EncodingStyle);
}

// The style of the binding as a whole; OperationBindingStyle answers for one operation of it.
std::optional<std::u16string> WsdlClient::BindingStyle() const {
  const Selected selected = SelectionOf(*this);
  if (!selected) return std::nullopt;
  return selected.binding->Soap().Style();
}

std::optional<std::u16string> WsdlClient::BindingTransport() const {
  const Selected selected = SelectionOf(*this);
  if (!selected) return std::nullopt;
  return selected.binding->Soap().Transport();
}

// The operation's name comes back as the local name and its namespace as the namespace.
std::optional<QualifiedName> WsdlClient::MethodBySoapAction(const std::u16string& soapAction) const {
  const Selected selected = SelectionOf(*this);
  if (!selected) return std::nullopt;
  const WsdlBindingOperation* found = query::OperationBySoapAction(*selected.binding, soapAction);
  if (found == nullptr) return std::nullopt;
  // The namespace comes first in the QualifiedName, the operation name second.
  return QualifiedName{found->GetNamespace(), found->Name()};
}

bool WsdlClient::IsMethodParam(const std::u16string& method, const std::u16string& param) const {
  const Selected selected = SelectionOf(*this);
  // The short-circuit skips the query entirely when no binding is selected.
  return selected && query::IsMethodParam(*selected.definitions, *selected.binding, method, param);
}

std::optional<TypeAnswer> WsdlClient::InputPartType(const std::u16string& method, const std::u16string& part) const {
  return MessagePartType(SelectionOf(*this), method, query::MessageSide::Input, part);
}

std::optional<TypeAnswer> WsdlClient::OutputPartType(const std::u16string& method, const std::u16string& part) const {
  return MessagePartType(SelectionOf(*this), method, query::MessageSide::Output, part);
}

bool WsdlClient::IsInputPart(const std::u16string& method, const std::u16string& part) const {
  const Selected selected = SelectionOf(*this);
  if (!selected) return false;
  // Both messages of the operation are handed on, so the rule for one side can weigh the other
  // side's parts as well.
  const query::MessagePair messages = query::OperationMessages(*selected.definitions, *selected.binding, method);
  return query::IsInputPart(selected.Schemas(), messages.input, messages.output, part);
}

bool WsdlClient::IsOutputPart(const std::u16string& method, const std::u16string& part) const {
  const Selected selected = SelectionOf(*this);
  if (!selected) return false;
  const query::MessagePair messages = query::OperationMessages(*selected.definitions, *selected.binding, method);
  // Same as IsInputPart with the sides' rule reversed; the messages are passed in the same input,
  // output order.
  return query::IsOutputPart(selected.Schemas(), messages.input, messages.output, part);
}

std::optional<ParamAnswer> WsdlClient::FirstInParam(const std::u16string& method) const {
  return FirstParam(SelectionOf(*this), method, query::MessageSide::Input);
}

std::optional<ParamAnswer> WsdlClient::NextInParam(const std::u16string& method, std::int32_t position) const {
  return NextParam(SelectionOf(*this), method, query::MessageSide::Input, position);
}

std::optional<ParamAnswer> WsdlClient::FirstOutParam(const std::u16string& method) const {
  return FirstParam(SelectionOf(*this), method, query::MessageSide::Output);
}

std::optional<ParamAnswer> WsdlClient::NextOutParam(const std::u16string& method, std::int32_t position) const {
  return NextParam(SelectionOf(*this), method, query::MessageSide::Output, position);
}

std::optional<TypeAnswer> WsdlClient::InputHeaderPartType(const std::u16string& operation,
                                                          const QualifiedName& part) const {
  return HeaderType(SelectionOf(*this), operation, query::MessageSide::Input, part);
}

std::optional<TypeAnswer> WsdlClient::OutputHeaderPartType(const std::u16string& operation,
                                                           const QualifiedName& part) const {
  return HeaderType(SelectionOf(*this), operation, query::MessageSide::Output, part);
}

std::optional<TypeAnswer> WsdlClient::InputHeaderFaultPartType(const std::u16string& operation,
                                                               const QualifiedName& part) const {
  return HeaderFaultType(SelectionOf(*this), operation, query::MessageSide::Input, part);
}

std::optional<TypeAnswer> WsdlClient::OutputHeaderFaultPartType(const std::u16string& operation,
                                                                const QualifiedName& part) const {
  return HeaderFaultType(SelectionOf(*this), operation, query::MessageSide::Output, part);
}

// The part's namespace is not consulted.
std::optional<TypeAnswer> WsdlClient::FaultDetailPartType(const std::u16string& operation,
                                                          const QualifiedName& part) const {
  const Selected selected = SelectionOf(*this);
  if (!selected) return std::nullopt;
  // The port type operation and the binding operation are looked up by the same name; the fault
  // rule needs both.
  const WsdlOperation* portTypeOperation =
      query::PortTypeOperation(*selected.definitions, *selected.binding, operation);
  const WsdlBindingOperation* bindingOperation = query::BindingOperation(*selected.binding, operation);
  if (portTypeOperation == nullptr || bindingOperation == nullptr) return std::nullopt;
  // Only the local name of the part is passed on.
  return query::FaultDetailPartType(*selected.definitions, *portTypeOperation, *bindingOperation, part.localName);
}

// The named output part, else the output message's first part.
std::optional<TypeAnswer> WsdlClient::OperationReturnType(const std::u16string& method,
                                                          const std::u16string& part) const {
  const Selected selected = SelectionOf(*this);
  if (!selected) return std::nullopt;
  const WsdlMessage* output =
      query::OperationMessage(*selected.definitions, *selected.binding, method, query::MessageSide::Output);
  if (output == nullptr) return std::nullopt;
  // Any name that PartType does not resolve, the empty one included, falls through to the return
  // part rule; for a named part "result" that resolves, its type is returned and the fallback is
  // never asked.
  if (std::optional<TypeAnswer> named = query::PartType(selected.Schemas(), *output, part)) return named;
  return query::ReturnPartType(selected.Schemas(), *output);
}

std::optional<std::u16string> WsdlClient::OperationBindingStyle(const std::u16string& operation) const {
  const Selected selected = SelectionOf(*this);
  // SelectedOperation is null for a false selection, so selected.binding is only dereferenced once
  // an operation was found.
  const WsdlBindingOperation* found = SelectedOperation(selected, operation);
  if (found == nullptr) return std::nullopt;
  // Both the binding and its operation are passed, so the answer can take the binding's style into
  // account for the operation.
  return query::OperationBindingStyle(*selected.binding, *found);
}

}  // namespace kx
