/*
 * Walks from service and port to binding, from binding to port type and its operations, and from
 * an operation to its messages, each step a lookup by local name. Each function hands null
 * forward, so a missing record anywhere in the chain yields null rather than an error.
 */
#include "query/selection.h"

namespace kx::query {

const WsdlBinding* SelectedBinding(const WsdlDefinitions& definitions, std::u16string_view service,
                                   std::u16string_view port) {
  const WsdlService* found = definitions.FindService(service);
  if (found == nullptr) return nullptr;
  const WsdlPort* endpoint = found->FindPort(port);
  if (endpoint == nullptr) return nullptr;
  return definitions.FindBinding(endpoint->Binding().localName);
}

const WsdlPortType* BindingPortType(const WsdlDefinitions& definitions, const WsdlBinding& binding) {
  return definitions.FindPortType(binding.Type().localName);
}

const WsdlOperation* PortTypeOperation(const WsdlDefinitions& definitions, const WsdlBinding& binding,
                                       std::u16string_view operation) {
  const WsdlPortType* portType = BindingPortType(definitions, binding);
  return portType != nullptr ? portType->FindOperation(operation) : nullptr;
}

const WsdlBindingOperation* BindingOperation(const WsdlBinding& binding, std::u16string_view operation) {
  // Looks only at the binding itself; it does not check that the port type has an operation of
  // that name.
  return binding.FindOperation(operation);
}

const WsdlMessage* OperationMessage(const WsdlDefinitions& definitions, const WsdlOperation& operation,
                                    MessageSide side) {
  // The side picks the record, and only that record's message reference is looked up.
  const WsdlOperationMessage& message = side == MessageSide::Input ? operation.Input() : operation.Output();
  return definitions.FindMessage(message.Message().localName);
}

const WsdlMessage* OperationMessage(const WsdlDefinitions& definitions, const WsdlBinding& binding,
                                    std::u16string_view operation, MessageSide side) {
  const WsdlOperation* found = PortTypeOperation(definitions, binding, operation);
  return found != nullptr ? OperationMessage(definitions, *found, side) : nullptr;
}

MessagePair OperationMessages(const WsdlDefinitions& definitions, const WsdlBinding& binding,
                              std::u16string_view operation) {
  const WsdlOperation* found = PortTypeOperation(definitions, binding, operation);
  // Without the port type operation both entries stay null. Otherwise the operation is found once
  // and each side is looked up separately, so either may be null on its own.
  if (found == nullptr) return {};
  return MessagePair{OperationMessage(definitions, *found, MessageSide::Input),
                     OperationMessage(definitions, *found, MessageSide::Output)};
}

}  // namespace kx::query
