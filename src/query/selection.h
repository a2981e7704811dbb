// From a service and port name to the records every operation question starts from: the
// port's binding, the binding's port type and operation, and an operation's messages.
// References between records are qualified names; only their local names are looked up.
// Every lookup answers null for a name the description lacks.
#pragma once

#include <string_view>

#include "wsdl/wsdl_definitions.h"

namespace kx::query {

enum class MessageSide { Input, Output };

// The binding of the port: the service by name, its port by name, then the binding by the
// local name of the port's binding reference (its namespace is not compared).
const WsdlBinding* SelectedBinding(const WsdlDefinitions& definitions, std::u16string_view service,
                                   std::u16string_view port);

// The port type named by the local name of the binding's type.
const WsdlPortType* BindingPortType(const WsdlDefinitions& definitions, const WsdlBinding& binding);

// The operation of that name in the binding's port type.
const WsdlOperation* PortTypeOperation(const WsdlDefinitions& definitions, const WsdlBinding& binding,
                                       std::u16string_view operation);

// The binding's own record of the operation.
const WsdlBindingOperation* BindingOperation(const WsdlBinding& binding, std::u16string_view operation);

// The message named by the local name of the operation's input or output.
const WsdlMessage* OperationMessage(const WsdlDefinitions& definitions, const WsdlOperation& operation,
                                    MessageSide side);
const WsdlMessage* OperationMessage(const WsdlDefinitions& definitions, const WsdlBinding& binding,
                                    std::u16string_view operation, MessageSide side);

struct MessagePair {
  const WsdlMessage* input = nullptr;
  const WsdlMessage* output = nullptr;
};

// Both messages of the operation; each is null when it cannot be found.
MessagePair OperationMessages(const WsdlDefinitions& definitions, const WsdlBinding& binding,
                              std::u16string_view operation);

}  // namespace kx::query
