// Explanations of failed loads for people.
#include "load_errors.h"

#include "terminal_text.h"
#include "wsdl/wsdl_model.h"

namespace kx::cli {

namespace {

// Every piece that comes from a document (locations of referenced documents, fault
// texts made from its names, a server's reason) is escaped: the explanation is read on a
// terminal.
std::string Describe(const LoadReport& report) {
  const std::string location = TerminalText(report.location);
  switch (report.reason) {
    case LoadReport::Reason::UnknownForm: return location + ": not an http://, https:// or file:// location";
    case LoadReport::Reason::Unreadable:
      return location + ": cannot be read" + (report.detail.empty() ? "" : " (" + TerminalText(report.detail) + ")") +
             (report.credentialsAsked
                  ? "; give them in the location (https://USER:PASSWORD@host/...) or with --user USER[:PASSWORD]"
                  : "");
    case LoadReport::Reason::NotAllowed:
      return location + ": reference refused" + (report.detail.empty() ? "" : " (" + TerminalText(report.detail) + ")");
    case LoadReport::Reason::SyntaxError:
      return location + ": line " + std::to_string(report.line) + ": not well-formed XML";
    case LoadReport::Reason::DroppedFault:
      return location + ": " + TerminalText(report.code) + ": " + TerminalText(report.message);
    case LoadReport::Reason::None: break;
  }
  return "the document could not be read";
}

// The namespace of WSDL 2.0, whose descriptions are recognised to be named, not read.
constexpr std::u16string_view kWsdl20Namespace = u"http://www.w3.org/ns/wsdl";

// A well-formed document that is no description: its root element is neither a WSDL 1.1
// definitions element nor a schema, so the component read nothing from it.
std::optional<std::string> ForeignRoot(const WsdlClient& client, const std::string& location) {
  const WsdlModel* model = client.Model();
  if (model == nullptr || model->RootAccepted()) return std::nullopt;
  const std::string root =
      "'" + TerminalText(model->RootLocalName()) + "'" +
      (model->RootNamespace().empty() ? std::string(" (no namespace)") : " in " + TerminalText(model->RootNamespace()));
  if (model->RootNamespace() == kWsdl20Namespace) {
    return TerminalText(location) + ": a WSDL 2.0 description (root element " + root +
           "): only WSDL 1.1 descriptions are read";
  }
  return TerminalText(location) + ": not a WSDL 1.1 description or XML Schema: the root element is " + root;
}

}  // namespace

std::optional<std::string> LoadForTool(WsdlClient& client, const std::string& location) {
  std::string explanation;
  try {
    if (client.LoadLocation(location)) return ForeignRoot(client, location);
    explanation = Describe(client.LastFailure());
  } catch (const ZRWebServicesDescFault& fault) {
    explanation = TerminalText(location) + ": " + TerminalText(fault.Code()) + ": " + TerminalText(fault.Message());
    const LoadReport& report = client.LastFailure();
    if (report.reason != LoadReport::Reason::None) {
      explanation += "\n  referenced document: " + Describe(report);
    }
  }
  return explanation;
}

}  // namespace kx::cli
