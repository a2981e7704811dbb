// How a bound operation travels: the SOAP details of the binding and of its operations,
// and the types of the parts that go into SOAP headers, header faults and fault details.
// Texts are answered as written; only the operation style has a default.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "query/selection.h"
#include "xml/qualified_name.h"

namespace kx::query {

inline constexpr std::u16string_view kDefaultOperationStyle = u"document";

// The SOAP body of the operation's input or output.
const SoapMessageBody& MessageBody(const WsdlBindingOperation& operation, MessageSide side);

// For a "literal" input body the namespace the input record carries (the target
// namespace of the definitions it was read from); for any other use, empty included, the
// body's namespace attribute.
const std::u16string& MethodNamespace(const WsdlBindingOperation& operation);

// The operation's own style, else the binding's, else "document".
std::u16string OperationBindingStyle(const WsdlBinding& binding, const WsdlBindingOperation& operation);

// The first binding operation in ascending name order whose soapAction equals the text
// exactly (as stored, quotes included); null when none does.
const WsdlBindingOperation* OperationBySoapAction(const WsdlBinding& binding, std::u16string_view soapAction);

// The first SOAP header of the input or output, in document order, whose part and
// namespace attributes equal the part's name and namespace; the part type rule on the
// header's message (by local name) and that name. Empty when nothing matches or the
// first match's message or part has no type.
std::optional<QualifiedName> HeaderPartType(const WsdlDefinitions& definitions, const WsdlBindingOperation& operation,
                                            MessageSide side, const QualifiedName& part);

// The same over the header faults of those headers, headers in order and header faults
// in order within each.
std::optional<QualifiedName> HeaderFaultPartType(const WsdlDefinitions& definitions,
                                                 const WsdlBindingOperation& operation, MessageSide side,
                                                 const QualifiedName& part);

// The binding operation's faults in document order, each through the port type fault of
// the same name to its message: the first message whose part type rule answers for the
// name gives the type. The part's namespace plays no part.
std::optional<QualifiedName> FaultDetailPartType(const WsdlDefinitions& definitions, const WsdlOperation& operation,
                                                 const WsdlBindingOperation& bindingOperation,
                                                 std::u16string_view partName);

}  // namespace kx::query
