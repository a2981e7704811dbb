// `kxwsdl inspect`: collects what the engine answers about a description into a small
// report, then writes it as text or JSON. The answers come from the same operations the
// component's methods call, so what is shown is what a host would be told.
#include "inspect_command.h"

#include <algorithm>
#include <climits>
#include <ostream>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/utf8.h"
#include "component/wsdl_client.h"
#include "load_errors.h"
#include "port_choice.h"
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
  std::u16string soapAction;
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

// The part name of an ordering key: the text after its first '_'.
std::u16string PartNameOf(const std::u16string& key) {
  const auto underscore = key.find(u'_');
  return underscore == std::u16string::npos ? key : key.substr(underscore + 1);
}

// Parts in document order, those named in the parameter order first in its order.
std::vector<std::u16string> ParameterNames(const WsdlMessage* message, const WsdlOperation& operation) {
  std::vector<std::u16string> names;
  if (message == nullptr) return names;
  for (const auto& entry : message->OrderedEntries()) names.push_back(PartNameOf(entry->first));
  std::stable_sort(names.begin(), names.end(), [&](const std::u16string& a, const std::u16string& b) {
    return operation.PositionOf(a).value_or(INT32_MAX) < operation.PositionOf(b).value_or(INT32_MAX);
  });
  return names;
}

template <class TypeQuery>
std::vector<ParameterReport> CollectParameters(const std::vector<std::u16string>& names, TypeQuery query) {
  std::vector<ParameterReport> parameters;
  for (const std::u16string& name : names) parameters.push_back({name, query(name).value_or(QualifiedName{})});
  return parameters;
}

void CollectHeaders(const WsdlClient& client, const std::u16string& operation, const WsdlBindingMessage& message,
                    bool input, std::vector<HeaderReport>& headers) {
  for (const auto& header : message.Headers()) {
    const QualifiedName part{header->Namespace(), header->Part()};
    const auto type =
        input ? client.InputHeaderPartType(operation, part) : client.OutputHeaderPartType(operation, part);
    headers.push_back(
        {input ? "input" : "output", header->Part(), header->Message(), header->Use(), type.value_or(QualifiedName{})});
  }
}

OperationReport CollectOperation(const WsdlClient& client, const WsdlDefinitions& definitions,
                                 const WsdlOperation& operation, const WsdlBinding& binding) {
  const std::u16string& name = operation.Name();
  OperationReport report;
  report.name = name;
  report.soapAction = client.MethodSoapAction(name).value_or(u"");
  report.style = client.OperationBindingStyle(name).value_or(u"");
  report.use = client.InputBodyUse(name).value_or(u"");
  report.namespaceUri = client.MethodNamespace(name).value_or(u"");
  const WsdlMessage* input = definitions.FindMessage(operation.Input().Message().localName);
  const WsdlMessage* output = definitions.FindMessage(operation.Output().Message().localName);
  const auto inputNames = ParameterNames(input, operation);
  const auto outputNames = ParameterNames(output, operation);
  report.input =
      CollectParameters(inputNames, [&](const std::u16string& part) { return client.InputPartType(name, part); });
  report.output =
      CollectParameters(outputNames, [&](const std::u16string& part) { return client.OutputPartType(name, part); });
  report.returnType = client.OperationReturnType(name, outputNames.empty() ? std::u16string() : outputNames.front());
  if (const WsdlBindingOperation* bound = FindRecord(binding.Operations(), name)) {
    CollectHeaders(client, name, bound->Input(), true, report.headers);
    CollectHeaders(client, name, bound->Output(), false, report.headers);
  }
  for (const auto& [faultName, fault] : operation.Faults()) report.faults.push_back({faultName, fault->Message()});
  return report;
}

// The chosen port's binding and every operation of its port type.
void CollectPort(const WsdlClient& client, const WsdlDefinitions& definitions, Report& report) {
  const WsdlService* service = definitions.FindService(report.service);
  const WsdlPort* port = service == nullptr ? nullptr : FindRecord(service->Ports(), report.port);
  const WsdlBinding* binding = port == nullptr ? nullptr : definitions.FindBinding(port->Binding().localName);
  if (binding == nullptr) return;
  report.bindingStyle = binding->Soap().Style();
  report.transport = binding->Soap().Transport();
  const WsdlPortType* portType = definitions.FindPortType(binding->Type().localName);
  if (portType == nullptr) return;
  for (const auto& [name, operation] : portType->Operations()) {
    report.operations.push_back(CollectOperation(client, definitions, *operation, *binding));
  }
}

// Document text for the text report, which is read on a terminal: escaped so that no
// name or address can move the cursor or forge a line.
std::string Shown(std::u16string_view text) { return TerminalText(text); }

std::string TypeText(const QualifiedName& type) {
  if (type.localName.empty()) return "(unresolved)";
  if (type.namespaceUri.empty()) return Shown(type.localName);
  return "{" + Shown(type.namespaceUri) + "}" + Shown(type.localName);
}

// Only a load that a catalog took part in has the section, so that other reports read
// as before.
void WriteCatalogText(const std::vector<CatalogResolved>& resolved, std::ostream& out) {
  if (resolved.empty()) return;
  out << "read through a catalog:\n";
  for (const CatalogResolved& entry : resolved) {
    out << "  " << TerminalText(entry.address) << " -> " << TerminalText(entry.resolvedTo) << "\n";
  }
}

void WriteText(const Report& report, std::ostream& out) {
  out << "target namespace: " << Shown(report.targetNamespace) << "\n";
  WriteCatalogText(report.catalogResolved, out);
  out << "services:\n";
  for (const ServiceReport& service : report.services) {
    out << "  " << Shown(service.name) << "\n";
    for (const PortReport& port : service.ports) {
      out << "    port " << Shown(port.name) << "  SOAP " << (port.soapVersion.empty() ? "-" : port.soapVersion)
          << "  binding " << TypeText(port.binding) << "  address " << Shown(port.address) << "\n";
    }
  }
  if (report.port.empty()) {
    out << "no SOAP 1.1 port to inspect\n";
    return;
  }
  out << "port " << Shown(report.service) << "/" << Shown(report.port) << ": style " << Shown(report.bindingStyle)
      << ", transport " << Shown(report.transport) << "\n";
  for (const OperationReport& operation : report.operations) {
    out << "  operation " << Shown(operation.name) << "\n";
    out << "    soapAction " << Shown(operation.soapAction) << "  style " << Shown(operation.style) << "  use "
        << Shown(operation.use) << "  namespace " << Shown(operation.namespaceUri) << "\n";
    for (const auto* list : {&operation.input, &operation.output}) {
      out << (list == &operation.input ? "    input:" : "    output:");
      for (const ParameterReport& parameter : *list) {
        out << " " << Shown(parameter.name) << " " << TypeText(parameter.type) << ";";
      }
      out << "\n";
    }
    out << "    returns " << (operation.returnType ? TypeText(*operation.returnType) : "nothing") << "\n";
    for (const HeaderReport& header : operation.headers) {
      out << "    " << header.direction << " header " << Shown(header.part) << " of " << TypeText(header.message)
          << " (" << Shown(header.use) << ") " << TypeText(header.type) << "\n";
    }
    for (const FaultReport& fault : operation.faults) {
      out << "    fault " << Shown(fault.name) << " message " << TypeText(fault.message) << "\n";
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
    root["operations"].push_back({{"name", U8(operation.name)},
                                  {"soapAction", U8(operation.soapAction)},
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
  return "file://" + argument;
}

int RunInspect(const InspectOptions& options, std::ostream& out, std::ostream& err, ClientEnd end) {
  const CommandClient held(end);
  WsdlClient& client = *held;
  ApplyFetchOptions(options.fetch, client);
  CatalogSet catalogs;
  if (const auto failure = ApplyCatalogOptions(options.catalogs, catalogs, client)) {
    err << "kxwsdl: " << *failure << "\n";
    return 1;
  }
  const std::string location = LocationOf(options.location);
  if (const auto failure = LoadForTool(client, location)) {
    err << "kxwsdl: " << *failure << "\n";
    return 1;
  }
  const WsdlDefinitions& definitions = client.Model()->Definitions();
  Report report;
  report.targetNamespace = definitions.TargetNamespace();
  report.catalogResolved = client.CatalogResolutions();
  report.services = CollectServices(definitions);
  if (const auto choice = ChoosePort(definitions, options.service, options.port)) {
    report.service = choice->service;
    report.port = choice->port;
    client.SelectServicePort(report.service, report.port);
    CollectPort(client, definitions, report);
  } else if (options.service || options.port) {
    err << "kxwsdl: " << NoSuchPortMessage(options.service, options.port) << "\n";
    return 1;
  }
  if (options.json)
    WriteJson(report, out);
  else
    WriteText(report, out);
  return 0;
}

}  // namespace kx::cli
