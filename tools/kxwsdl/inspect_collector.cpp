// The answers come from the same operations the component's methods call, so what is
// shown is what a host would be told.
#include "inspect_collector.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

#include "query/operation_queries.h"
#include "query/part_rules.h"
#include "schema/type_queries.h"
#include "schema/type_rules.h"
#include "wsdl/wsdl_model.h"

namespace kx::cli {

namespace {

std::string SoapVersionName(SoapVersion version) { return version == SoapVersion::Soap12 ? "1.2" : "1.1"; }

// Parts in document order, those named in the parameter order first in its order. Each
// part's position is looked up once, not at every comparison of the sort.
std::vector<std::u16string> ParameterNames(const WsdlMessage* message, const WsdlOperation& operation) {
  std::vector<std::pair<std::int32_t, std::u16string_view>> ranked;
  if (message != nullptr) {
    ranked.reserve(message->OrderedParts().size());
    for (const OrderedPart& entry : message->OrderedParts()) {
      ranked.emplace_back(operation.PositionOf(entry.name).value_or(INT32_MAX), entry.name);
    }
  }
  std::stable_sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<std::u16string> names;
  names.reserve(ranked.size());
  for (const auto& [position, name] : ranked) names.emplace_back(name);
  return names;
}

bool ClassifiesAs(const SchemaSet& schemas, const QualifiedName& type, std::u16string_view kind) {
  if (type.localName.empty()) return false;
  const TypeLookup base = ComplexBaseTypeOf(schemas, type);
  return base.found && base.type.localName == kind;
}

// An array by the type as the part writes it, the rule the proxy's prototypes follow: the
// type classifies as an array, or it is a wrapper element whose member of the part's
// name repeats.
bool IsArrayPart(const SchemaSet& schemas, const WsdlMessage* message, std::u16string_view partName) {
  const WsdlPart* part = message == nullptr ? nullptr : message->FindPart(partName);
  if (part == nullptr) return false;
  const QualifiedName& written =
      part->DeclaredType().localName.empty() ? part->DeclaredElement() : part->DeclaredType();
  if (ClassifiesAs(schemas, written, kArrayTypeName)) return true;
  if (!ClassifiesAs(schemas, written, kStructTypeName)) return false;
  const WrapperMemberResult member = WrapperMember(schemas, partName, written);
  return member.found && member.isArray;
}

// The part type rule on each named part of the message; an empty type where the rule
// has no answer or there is no message. A part is an array when the proxy declares it
// as one: an encoded array type, or an array by the type as written.
std::vector<ParameterReport> CollectParameters(const SchemaSet& schemas, const WsdlMessage* message,
                                               std::vector<std::u16string> names) {
  std::vector<ParameterReport> parameters;
  parameters.reserve(names.size());
  for (std::u16string& name : names) {
    std::optional<QualifiedName> type;
    if (message != nullptr) type = query::PartType(schemas, *message, name);
    const bool array = (type && ClassifiesAs(schemas, *type, kArrayTypeName)) || IsArrayPart(schemas, message, name);
    parameters.push_back({std::move(name), type ? std::move(*type) : QualifiedName{}, array});
  }
  return parameters;
}

// The element the header's part names, or an empty name. A part whose element has an
// anonymous type is read as the element's members, and the message keeps the element.
QualifiedName HeaderElement(const WsdlDefinitions& definitions, const QualifiedName& message,
                            std::u16string_view partName) {
  const WsdlMessage* record = definitions.FindMessage(message.localName);
  if (record == nullptr) return {};
  if (const WsdlPart* part = record->FindPart(partName)) return part->DeclaredElement();
  return record->Wrapped() ? record->WrapperElement() : QualifiedName{};
}

void CollectHeaders(const WsdlDefinitions& definitions, const WsdlBindingOperation& bound, query::MessageSide side,
                    std::vector<HeaderReport>& headers) {
  const bool input = side == query::MessageSide::Input;
  for (const auto& header : (input ? bound.Input() : bound.Output()).Headers()) {
    const QualifiedName part{header->Namespace(), header->Part()};
    std::optional<QualifiedName> type = query::HeaderPartType(definitions, bound, side, part);
    headers.push_back({input ? "input" : "output", header->Part(), header->Message(), header->Use(),
                       type ? std::move(*type) : QualifiedName{},
                       HeaderElement(definitions, header->Message(), header->Part())});
  }
}

// The binding keeps an action in the double quotes it travels in ("" for an empty one)
// and the empty text for none.
std::optional<std::u16string> UnquotedAction(const std::u16string& stored) {
  if (stored.empty()) return std::nullopt;
  if (stored.size() >= 2 && stored.front() == u'"' && stored.back() == u'"') return stored.substr(1, stored.size() - 2);
  return stored;
}

// What the component answers about one operation of the chosen port (the binding and
// the port type that the selection leads to), through the same query rules its methods
// apply, with the records each answer starts from found once per operation instead of
// once per answer.
OperationReport CollectOperation(const WsdlDefinitions& definitions, const WsdlBinding& binding,
                                 const WsdlPortType& portType, const WsdlOperation& operation) {
  const SchemaSet& schemas = definitions.Types().Schemas();
  const std::u16string& name = operation.Name();
  OperationReport report;
  report.name = name;
  const WsdlBindingOperation* bound = query::BindingOperation(binding, name);
  if (bound != nullptr) {
    report.soapAction = UnquotedAction(bound->Soap().SoapAction());
    report.style = query::OperationBindingStyle(binding, *bound);
    report.use = query::MessageBody(*bound, query::MessageSide::Input).Use();
    report.namespaceUri = query::MethodNamespace(*bound);
  }
  const WsdlMessage* input = definitions.FindMessage(operation.Input().Message().localName);
  const WsdlMessage* output = definitions.FindMessage(operation.Output().Message().localName);
  // The answers read the messages of the port type's operation of this name.
  const WsdlOperation* named = portType.FindOperation(name);
  const WsdlMessage* answeredInput =
      named != nullptr ? query::OperationMessage(definitions, *named, query::MessageSide::Input) : nullptr;
  const WsdlMessage* answeredOutput =
      named != nullptr ? query::OperationMessage(definitions, *named, query::MessageSide::Output) : nullptr;
  std::vector<std::u16string> outputNames = ParameterNames(output, operation);
  if (answeredOutput != nullptr) {
    const std::u16string_view first = outputNames.empty() ? std::u16string_view() : outputNames.front();
    std::optional<QualifiedName> returnType = query::PartType(schemas, *answeredOutput, first);
    if (!returnType) returnType = query::ReturnPartType(schemas, *answeredOutput);
    if (returnType) {
      const bool array =
          ClassifiesAs(schemas, *returnType, kArrayTypeName) || IsArrayPart(schemas, answeredOutput, first);
      report.returnType = ReturnReport{std::move(*returnType), array};
    }
  }
  report.input = CollectParameters(schemas, answeredInput, ParameterNames(input, operation));
  report.output = CollectParameters(schemas, answeredOutput, std::move(outputNames));
  if (bound != nullptr) {
    CollectHeaders(definitions, *bound, query::MessageSide::Input, report.headers);
    CollectHeaders(definitions, *bound, query::MessageSide::Output, report.headers);
  }
  for (const auto& [faultName, fault] : operation.Faults()) report.faults.push_back({faultName, fault->Message()});
  return report;
}

}  // namespace

std::vector<ServiceReport> CollectServices(const WsdlDefinitions& definitions) {
  std::vector<ServiceReport> services;
  for (const auto& [name, service] : definitions.Services()) {
    ServiceReport report{name, {}};
    for (const auto& [portName, port] : service->Ports()) {
      const bool hasAddress = !port->Address().Location().empty();
      report.ports.push_back(
          {portName, port->Address().Location(), port->Binding(), hasAddress ? SoapVersionName(port->Version()) : ""});
    }
    services.push_back(std::move(report));
  }
  return services;
}

void CollectPort(const WsdlDefinitions& definitions, Report& report, const std::optional<std::u16string>& only) {
  const WsdlService* service = definitions.FindService(report.service);
  const WsdlPort* port = service == nullptr ? nullptr : FindRecord(service->Ports(), report.port);
  const WsdlBinding* binding = port == nullptr ? nullptr : definitions.FindBinding(port->Binding().localName);
  if (binding == nullptr) return;
  report.bindingStyle = binding->Soap().Style();
  report.transport = binding->Soap().Transport();
  const WsdlPortType* portType = definitions.FindPortType(binding->Type().localName);
  if (portType == nullptr) return;
  report.operations.reserve(portType->Operations().size());
  for (const auto& [name, operation] : portType->Operations()) {
    if (only && name != *only) continue;
    report.operations.push_back(CollectOperation(definitions, *binding, *portType, *operation));
  }
}

}  // namespace kx::cli
