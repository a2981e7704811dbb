/*
 * Answers questions about a WSDL binding operation: the body of one message side, the method
 * namespace, the effective style, lookup by SOAP action, and the schema type of a part named by a
 * header, header fault or fault. The part-type queries share one path: find the record in the
 * binding, look up the abstract message it names in the definitions, then let PartType resolve the
 * part in the schemas. Each call walks the binding anew; nothing is cached.
 */
#include "query/operation_queries.h"

#include "query/part_rules.h"

namespace kx::query {

namespace {

// Any side other than Input selects the output message.
const WsdlBindingMessage& BindingMessage(const WsdlBindingOperation& operation, MessageSide side) {
  return side == MessageSide::Input ? operation.Input() : operation.Output();
}

// Header and header-fault records name their part and namespace the same way.
template <class Record>
bool Names(const Record& record, const QualifiedName& part) {
  // Both the local name and the namespace must match; the same local name under another namespace
  // is no match.
  return record.Part() == part.localName && record.Namespace() == part.namespaceUri;
}

template <class Record>
std::optional<QualifiedName> RecordPartType(const WsdlDefinitions& definitions, const Record& record,
                                            std::u16string_view partName) {
  // The message is found by local name only, so its namespace is not compared; an unknown message
  // gives no type.
  const WsdlMessage* message = definitions.FindMessage(record.Message().localName);
  if (message == nullptr) return std::nullopt;
  return PartType(definitions.Types().Schemas(), *message, partName);
}

}  // namespace

const SoapMessageBody& MessageBody(const WsdlBindingOperation& operation, MessageSide side) {
  return BindingMessage(operation, side).Body();
}

const std::u16string& MethodNamespace(const WsdlBindingOperation& operation) {
  const WsdlBindingMessage& input = operation.Input();
  // Exact, case-sensitive comparison: with literal use the namespace comes from the input binding
  // message, with any other use from the body.
  if (input.Body().Use() == u"literal") return input.GetNamespace();
  return input.Body().Namespace();
}

std::u16string OperationBindingStyle(const WsdlBinding& binding, const WsdlBindingOperation& operation) {
  // The operation's style overrides the binding's; the default applies only when both are empty.
  if (!operation.Soap().Style().empty()) return operation.Soap().Style();
  if (!binding.Soap().Style().empty()) return binding.Soap().Style();
  return std::u16string(kDefaultOperationStyle);
}

const WsdlBindingOperation* OperationBySoapAction(const WsdlBinding& binding, std::u16string_view soapAction) {
  // The first operation in the binding's iteration order whose action equals the given one wins;
  // an empty action matches an operation that declares none.
  for (const auto& [name, operation] : binding.Operations()) {
    if (operation->Soap().SoapAction() == soapAction) return operation.get();
  }
  return nullptr;
}

std::optional<QualifiedName> HeaderPartType(const WsdlDefinitions& definitions, const WsdlBindingOperation& operation,
                                            MessageSide side, const QualifiedName& part) {
  for (const auto& header : BindingMessage(operation, side).Headers()) {
    // The first header naming the part decides: if its message or part cannot be resolved, later
    // headers are not tried.
    if (Names(*header, part)) return RecordPartType(definitions, *header, part.localName);
  }
  return std::nullopt;
}

std::optional<QualifiedName> HeaderFaultPartType(const WsdlDefinitions& definitions,
                                                 const WsdlBindingOperation& operation, MessageSide side,
                                                 const QualifiedName& part) {
  for (const auto& header : BindingMessage(operation, side).Headers()) {
    // Header faults are searched header by header, in order, with the same first-match rule.
    for (const auto& headerFault : header->HeaderFaults()) {
      if (Names(*headerFault, part)) return RecordPartType(definitions, *headerFault, part.localName);
    }
  }
  return std::nullopt;
}

std::optional<QualifiedName> FaultDetailPartType(const WsdlDefinitions& definitions, const WsdlOperation& operation,
                                                 const WsdlBindingOperation& bindingOperation,
                                                 std::u16string_view partName) {
  for (const auto& bindingFault : bindingOperation.Faults()) {
    // Binding faults are paired with the abstract operation's faults by name. Unlike the header
    // queries, a fault whose part cannot be resolved does not end the search; the next fault is
    // tried.
    const WsdlFault* fault = operation.FindFault(bindingFault->Name());
    if (fault == nullptr) continue;
    std::optional<QualifiedName> type = RecordPartType(definitions, *fault, partName);
    if (type) return type;
  }
  return std::nullopt;
}

}  // namespace kx::query
