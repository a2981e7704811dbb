// `kxwsdl inspect`: loads the description, collects what the engine answers about it into
// a report (inspect_collector, inspect_types), then writes it as text or JSON
// (inspect_text, inspect_json).
#include "inspect_command.h"

#include <filesystem>
#include <iostream>
#include <optional>
#include <ostream>
#include <system_error>
#include <utility>

#include <nlohmann/json.hpp>

#include "base/utf8.h"
#include "component/wsdl_client.h"
#include "document_argument.h"
#include "inspect_collector.h"
#include "inspect_json.h"
#include "inspect_text.h"
#include "inspect_types.h"
#include "load_errors.h"
#include "port_choice.h"
#include "terminal_text.h"
#include "wsdl/wsdl_model.h"

namespace kx::cli {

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

// Why --operation found nothing, in the form of a missing port's message: the operations
// the port does have, or that there is no port to look in.
std::string NoSuchOperationMessage(const WsdlDefinitions& definitions, const Report& report,
                                   const std::string& operation) {
  std::string message = "no such operation (operation " + TerminalText(operation) + ")";
  if (report.port.empty()) return message + "; no SOAP 1.1 port to inspect";
  message += "; the operations of " + TerminalText(report.service) + "/" + TerminalText(report.port) + ": ";
  Report all;
  all.service = report.service;
  all.port = report.port;
  CollectPort(definitions, all, std::nullopt);
  std::string list;
  for (const OperationReport& entry : all.operations) list += (list.empty() ? "" : ", ") + TerminalText(entry.name);
  return message + (list.empty() ? "none" : list);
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
  WsdlDefinitions& definitions = client.Model()->Definitions();
  Report report;
  report.targetNamespace = definitions.TargetNamespace();
  // Before the types view adds the schemas' prefixes, which the description never bound.
  report.prefixes = definitions.PrefixesByUri();
  report.catalogResolved = client.CatalogResolutions();
  report.services = CollectServices(definitions);
  if (const auto choice = ChoosePort(definitions, options.service, options.port)) {
    report.service = choice->service;
    report.port = choice->port;
    client.SelectServicePort(report.service, report.port);
    std::optional<std::u16string> only;
    if (options.operation) only = DecodeUtf8(*options.operation);
    CollectPort(definitions, report, only);
  } else if (options.service || options.port) {
    return FailWithTerminalText(options, "no-port", NoSuchPortMessage(definitions, options.service, options.port), {},
                                out, err);
  }
  if (options.operation && report.operations.empty()) {
    return FailWithTerminalText(options, "no-operation",
                                NoSuchOperationMessage(definitions, report, *options.operation), {}, out, err);
  }
  if (options.types) report.types = CollectTypes(definitions);
  if (options.json) {
    WriteInspectJson(report, out);
  } else {
    WriteInspectText(report, out);
  }
  return 0;
}

}  // namespace kx::cli
