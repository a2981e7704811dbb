// `kxwsdl inspect`: collects what the engine answers about a description into a small
// report, then writes it as text or JSON. The answers come from the same operations the
// component's methods call, so what is shown is what a host would be told.
#include "inspect_command.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <filesystem>
#include <iostream>
#include <optional>
#include <ostream>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/utf8.h"
#include "component/wsdl_client.h"
#include "document_argument.h"
#include "load_errors.h"
#include "port_choice.h"
#include "query/operation_queries.h"
#include "query/part_rules.h"
#include "query/selection.h"
#include "terminal_text.h"
#include "wsdl/wsdl_model.h"

namespace kx::cli {

namespace {

struct PortReport {
  std::u16string name;
  std::u16string address;
  QualifiedName binding;
  std::string soapVersion;
};

struct ServiceReport {
  std::u16string name;
  std::vector<PortReport> ports;
};

struct ParameterReport {
  std::u16string name;
  QualifiedName type;  // empty when the type does not resolve
};

struct HeaderReport {
  std::string direction;
  std::u16string part;
  QualifiedName message;
  std::u16string use;
  QualifiedName type;
};

struct FaultReport {
  std::u16string name;
  QualifiedName message;
};

struct OperationReport {
  std::u16string name;
  // Without the quotes the binding keeps around it; absent without a soap:operation
  // action.
  std::optional<std::u16string> soapAction;
  std::u16string style;
  std::u16string use;
  std::u16string namespaceUri;
  std::vector<ParameterReport> input;
  std::vector<ParameterReport> output;
  std::optional<QualifiedName> returnType;
  std::vector<HeaderReport> headers;
  std::vector<FaultReport> faults;
};

struct Report {
  std::u16string targetNamespace;
  std::vector<ServiceReport> services;
  std::u16string service;  // the chosen port, when there is one
  std::u16string port;
  std::u16string bindingStyle;
  std::u16string transport;
  std::vector<OperationReport> operations;
  std::vector<CatalogResolved> catalogResolved;  // documents read through a catalog
};

std::string U8(std::u16string_view text) { return EncodeUtf8(text); }

std::string SoapVersionName(SoapVersion version) { return version == SoapVersion::Soap12 ? "1.2" : "1.1"; }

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

// The part type rule on each named part of the message; an empty type where the rule
// has no answer or there is no message.
std::vector<ParameterReport> CollectParameters(const SchemaSet& schemas, const WsdlMessage* message,
                                               std::vector<std::u16string> names) {
  std::vector<ParameterReport> parameters;
  parameters.reserve(names.size());
  for (std::u16string& name : names) {
    std::optional<QualifiedName> type;
    if (message != nullptr) type = query::PartType(schemas, *message, name);
    parameters.push_back({std::move(name), type ? std::move(*type) : QualifiedName{}});
  }
  return parameters;
}

void CollectHeaders(const WsdlDefinitions& definitions, const WsdlBindingOperation& bound, query::MessageSide side,
                    std::vector<HeaderReport>& headers) {
  const bool input = side == query::MessageSide::Input;
  for (const auto& header : (input ? bound.Input() : bound.Output()).Headers()) {
    const QualifiedName part{header->Namespace(), header->Part()};
    std::optional<QualifiedName> type = query::HeaderPartType(definitions, bound, side, part);
    headers.push_back({input ? "input" : "output", header->Part(), header->Message(), header->Use(),
                       type ? std::move(*type) : QualifiedName{}});
  }
}

// What the component answers about one operation of the chosen port (the binding and
// the port type that the selection leads to), through the same query rules its methods
// apply, with the records each answer starts from found once per operation instead of
// once per answer.
// The binding keeps an action in the double quotes it travels in ("" for an empty one)
// and the empty text for none.
std::optional<std::u16string> UnquotedAction(const std::u16string& stored) {
  if (stored.empty()) return std::nullopt;
  if (stored.size() >= 2 && stored.front() == u'"' && stored.back() == u'"') return stored.substr(1, stored.size() - 2);
  return stored;
}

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
    report.returnType = query::PartType(schemas, *answeredOutput, first);
    if (!report.returnType) report.returnType = query::ReturnPartType(schemas, *answeredOutput);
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

// The chosen port's binding and every operation of its port type.
void CollectPort(const WsdlDefinitions& definitions, Report& report) {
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
    report.operations.push_back(CollectOperation(definitions, *binding, *portType, *operation));
  }
}

// The text report, composed in one buffer and written at once: it is read on a
// terminal, so document text goes in escaped, so that no name or address can move the
// cursor or forge a line.
class TextReport {
 public:
  TextReport& operator<<(std::string_view text) {
    text_.append(text);
    return *this;
  }
  // Document text, escaped.
  TextReport& operator<<(std::u16string_view text) {
    AppendTerminalText(text_, text);
    return *this;
  }
  TextReport& operator<<(const std::u16string& text) { return *this << std::u16string_view(text); }
  TextReport& operator<<(const char* text) { return *this << std::string_view(text); }
  TextReport& operator<<(const std::string& text) { return *this << std::string_view(text); }

  // A type as {namespace}local, or local alone in no namespace.
  TextReport& Type(const QualifiedName& type) {
    if (type.localName.empty()) return *this << "(unresolved)";
    if (type.namespaceUri.empty()) return *this << type.localName;
    return *this << "{" << type.namespaceUri << "}" << type.localName;
  }

  void WriteTo(std::ostream& out) const { out.write(text_.data(), static_cast<std::streamsize>(text_.size())); }

 private:
  std::string text_;
};

// Only a load that a catalog took part in has the section, so that other reports read
// as before.
void WriteCatalogText(const std::vector<CatalogResolved>& resolved, TextReport& out) {
  if (resolved.empty()) return;
  out << "read through a catalog:\n";
  for (const CatalogResolved& entry : resolved) {
    out << "  " << TerminalText(entry.address) << " -> " << TerminalText(entry.resolvedTo) << "\n";
  }
}

void WriteText(const Report& report, TextReport& out) {
  out << "target namespace: " << report.targetNamespace << "\n";
  WriteCatalogText(report.catalogResolved, out);
  out << "services:\n";
  for (const ServiceReport& service : report.services) {
    out << "  " << service.name << "\n";
    for (const PortReport& port : service.ports) {
      out << "    port " << port.name << "  SOAP " << (port.soapVersion.empty() ? "-" : port.soapVersion)
          << "  binding ";
      out.Type(port.binding) << "  address " << port.address << "\n";
    }
  }
  if (report.port.empty()) {
    out << "no SOAP 1.1 port to inspect\n";
    return;
  }
  out << "port " << report.service << "/" << report.port << ": style " << report.bindingStyle << ", transport "
      << report.transport << "\n";
  for (const OperationReport& operation : report.operations) {
    out << "  operation " << operation.name << "\n";
    out << "    soapAction ";
    if (operation.soapAction && operation.soapAction->empty()) {
      out << "\"\"";
    } else if (operation.soapAction) {
      out << *operation.soapAction;
    } else {
      out << "(none)";
    }
    out << "  style " << operation.style << "  use " << operation.use << "  namespace " << operation.namespaceUri
        << "\n";
    for (const auto* list : {&operation.input, &operation.output}) {
      out << (list == &operation.input ? "    input:" : "    output:");
      for (const ParameterReport& parameter : *list) {
        out << " " << parameter.name << " ";
        out.Type(parameter.type) << ";";
      }
      out << "\n";
    }
    out << "    returns ";
    if (operation.returnType) {
      out.Type(*operation.returnType);
    } else {
      out << "nothing";
    }
    out << "\n";
    for (const HeaderReport& header : operation.headers) {
      out << "    " << header.direction << " header " << header.part << " of ";
      out.Type(header.message) << " (" << header.use << ") ";
      out.Type(header.type) << "\n";
    }
    for (const FaultReport& fault : operation.faults) {
      out << "    fault " << fault.name << " message ";
      out.Type(fault.message) << "\n";
    }
  }
}

nlohmann::json ParametersJson(const std::vector<ParameterReport>& parameters) {
  nlohmann::json list = nlohmann::json::array();
  for (const ParameterReport& parameter : parameters) {
    list.push_back({{"name", U8(parameter.name)},
                    {"type", U8(parameter.type.localName)},
                    {"typeNamespace", U8(parameter.type.namespaceUri)}});
  }
  return list;
}

void WriteJson(const Report& report, std::ostream& out) {
  nlohmann::json root;
  root["targetNamespace"] = U8(report.targetNamespace);
  root["catalogResolved"] = nlohmann::json::array();
  for (const CatalogResolved& entry : report.catalogResolved) {
    root["catalogResolved"].push_back({{"address", entry.address}, {"resolvedTo", entry.resolvedTo}});
  }
  root["services"] = nlohmann::json::array();
  for (const ServiceReport& service : report.services) {
    nlohmann::json ports = nlohmann::json::array();
    for (const PortReport& port : service.ports) {
      ports.push_back({{"name", U8(port.name)},
                       {"address", U8(port.address)},
                       {"binding", U8(port.binding.localName)},
                       {"bindingNamespace", U8(port.binding.namespaceUri)},
                       {"soapVersion", port.soapVersion}});
    }
    root["services"].push_back({{"name", U8(service.name)}, {"ports", ports}});
  }
  root["service"] = U8(report.service);
  root["port"] = U8(report.port);
  root["bindingStyle"] = U8(report.bindingStyle);
  root["transport"] = U8(report.transport);
  root["operations"] = nlohmann::json::array();
  for (const OperationReport& operation : report.operations) {
    nlohmann::json headers = nlohmann::json::array();
    for (const HeaderReport& header : operation.headers) {
      headers.push_back({{"direction", header.direction},
                         {"part", U8(header.part)},
                         {"message", U8(header.message.localName)},
                         {"use", U8(header.use)},
                         {"type", U8(header.type.localName)},
                         {"typeNamespace", U8(header.type.namespaceUri)}});
    }
    nlohmann::json faults = nlohmann::json::array();
    for (const FaultReport& fault : operation.faults) {
      faults.push_back({{"name", U8(fault.name)}, {"message", U8(fault.message.localName)}});
    }
    nlohmann::json returnType = nullptr;
    if (operation.returnType) {
      returnType = {{"type", U8(operation.returnType->localName)},
                    {"typeNamespace", U8(operation.returnType->namespaceUri)}};
    }
    root["operations"].push_back(
        {{"name", U8(operation.name)},
         {"soapAction", operation.soapAction ? nlohmann::json(U8(*operation.soapAction)) : nlohmann::json(nullptr)},
         {"style", U8(operation.style)},
         {"use", U8(operation.use)},
         {"namespace", U8(operation.namespaceUri)},
         {"input", ParametersJson(operation.input)},
         {"output", ParametersJson(operation.output)},
         {"returnType", returnType},
         {"headers", headers},
         {"faults", faults}});
  }
  // Texts of the document are UTF-8 already; a lone surrogate half becomes U+FFFD.
  out << root.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";
}

}  // namespace

std::string LocationOf(const std::string& argument) {
  if (argument.find("://") != std::string::npos) return argument;
  // Shown in messages and used as the base of relative references: the absolute path
  // says which file was meant whatever the current folder.
  // Paths from a root stay as written.
  if (argument.empty() || argument.front() == '/' || argument.front() == '\\' ||
      !std::filesystem::path(argument).is_relative()) {
    return "file://" + argument;
  }
  std::error_code error;
  const std::filesystem::path absolute = std::filesystem::absolute(argument, error);
  if (error) return "file://" + argument;
  return "file://" + absolute.string();
}

namespace {

// A failure as one JSON object, for programs that read the JSON report: the same words
// as on standard error (not escaped for a terminal), and where it happened when known.
void WriteJsonError(const ToolLoadFailure& failure, std::ostream& out) {
  nlohmann::ordered_json error;
  error["kind"] = failure.kind;
  error["message"] =
      failure.referenced.empty() ? failure.message : failure.message + "; referenced document: " + failure.referenced;
  error["document"] =
      failure.document.empty() ? nlohmann::ordered_json(nullptr) : nlohmann::ordered_json(failure.document);
  error["line"] = failure.line ? nlohmann::ordered_json(*failure.line) : nlohmann::ordered_json(nullptr);
  error["column"] = failure.column ? nlohmann::ordered_json(*failure.column) : nlohmann::ordered_json(nullptr);
  error["code"] = failure.code.empty() ? nlohmann::ordered_json(nullptr) : nlohmann::ordered_json(failure.code);
  nlohmann::ordered_json root;
  root["error"] = std::move(error);
  out << root.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << "\n";
}

// Tells a failure on standard error, and with --json as a JSON object on standard output.
int Fail(const InspectOptions& options, const ToolLoadFailure& failure, std::ostream& out, std::ostream& err) {
  err << "kxwsdl: " << failure.TerminalExplanation() << "\n";
  if (options.json) WriteJsonError(failure, out);
  return 1;
}

// The same for a message already escaped for the terminal.
int FailWithTerminalText(const InspectOptions& options, std::string kind, const std::string& text, std::string document,
                         std::ostream& out, std::ostream& err) {
  err << "kxwsdl: " << text << "\n";
  if (options.json) WriteJsonError(ToolLoadFailure{std::move(kind), text, {}, std::move(document), {}, {}}, out);
  return 1;
}

}  // namespace

int RunInspect(const InspectOptions& options, std::ostream& out, std::ostream& err, ClientEnd end) {
  return RunInspect(options, std::cin, out, err, end);
}

int RunInspect(const InspectOptions& options, std::istream& in, std::ostream& out, std::ostream& err, ClientEnd end) {
  const CommandClient held(end);
  WsdlClient& client = *held;
  ApplyFetchOptions(options.fetch, client, &err);
  CatalogSet catalogs;
  if (const auto failure = ApplyCatalogOptions(options.catalogs, catalogs, client)) {
    return FailWithTerminalText(options, "catalog", *failure, {}, out, err);
  }
  if (const auto failure = LoadDocumentArgument(client, options.location, in)) return Fail(options, *failure, out, err);
  const WsdlDefinitions& definitions = client.Model()->Definitions();
  Report report;
  report.targetNamespace = definitions.TargetNamespace();
  report.catalogResolved = client.CatalogResolutions();
  report.services = CollectServices(definitions);
  if (const auto choice = ChoosePort(definitions, options.service, options.port)) {
    report.service = choice->service;
    report.port = choice->port;
    client.SelectServicePort(report.service, report.port);
    CollectPort(definitions, report);
  } else if (options.service || options.port) {
    return FailWithTerminalText(options, "no-port", NoSuchPortMessage(definitions, options.service, options.port), {},
                                out, err);
  }
  if (options.json) {
    WriteJson(report, out);
  } else {
    TextReport text;
    WriteText(report, text);
    text.WriteTo(out);
  }
  return 0;
}

}  // namespace kx::cli
