// Explanations of failed loads for people and for programs reading JSON. The words are
// built from the plain texts and escaped for the terminal as a whole, so that nothing a
// document or a server sent can move the cursor or forge a line.
#include "load_errors.h"

#include "base/utf8.h"
#include "document_argument.h"
#include "terminal_text.h"
#include "wsdl/wsdl_model.h"

namespace kx::cli {

namespace {

// How a location is named in a message: the document on standard input by that name.
std::string Shown(const std::string& location) {
  return location == kStandardInputLocation ? std::string("standard input") : location;
}

void Describe(const LoadReport& report, ToolLoadFailure& failure, std::string& text) {
  const std::string location = Shown(report.location);
  failure.document = location;
  switch (report.reason) {
    case LoadReport::Reason::UnknownForm:
      failure.kind = "location";
      text = location + ": not an http://, https:// or file:// location";
      return;
    case LoadReport::Reason::Unreadable:
      failure.kind = "unreadable";
      text = location + ": cannot be read" + (report.detail.empty() ? "" : " (" + report.detail + ")") +
             (report.credentialsAsked
                  ? "; give them in the location (https://USER:PASSWORD@host/...) or with --user USER[:PASSWORD]"
                  : "");
      return;
    case LoadReport::Reason::NotAllowed:
      failure.kind = "refused";
      text = location + ": reference refused" + (report.detail.empty() ? "" : " (" + report.detail + ")");
      return;
    case LoadReport::Reason::SyntaxError:
      failure.kind = "syntax";
      failure.line = report.line;
      text = location + ": line " + std::to_string(report.line) + ": not well-formed XML";
      return;
    case LoadReport::Reason::DroppedFault:
      failure.kind = "fault";
      failure.code = EncodeUtf8(report.code);
      text = location + ": " + failure.code + ": " + EncodeUtf8(report.message);
      return;
    case LoadReport::Reason::None: break;
  }
  failure.kind = "unreadable";
  text = "the document could not be read";
}

// The namespace of WSDL 2.0, whose descriptions are recognised to be named, not read.
constexpr std::u16string_view kWsdl20Namespace = u"http://www.w3.org/ns/wsdl";

// A well-formed document that is no description: its root element is neither a WSDL 1.1
// definitions element nor a schema, so the component read nothing from it.
std::optional<ToolLoadFailure> ForeignRoot(const WsdlClient& client, const std::string& givenLocation) {
  const std::string location = Shown(givenLocation);
  const WsdlModel* model = client.Model();
  if (model == nullptr || model->RootAccepted()) return std::nullopt;
  ToolLoadFailure failure;
  failure.kind = "not-a-description";
  failure.document = location;
  const std::string root =
      "'" + EncodeUtf8(model->RootLocalName()) + "'" +
      (model->RootNamespace().empty() ? std::string(" (no namespace)") : " in " + EncodeUtf8(model->RootNamespace()));
  if (model->RootNamespace() == kWsdl20Namespace) {
    failure.message =
        location + ": a WSDL 2.0 description (root element " + root + "): only WSDL 1.1 descriptions are read";
  } else {
    failure.message = location + ": not a WSDL 1.1 description or XML Schema: the root element is " + root;
  }
  return failure;
}

}  // namespace

std::string ToolLoadFailure::TerminalExplanation() const {
  std::string text = TerminalText(message);
  if (!referenced.empty()) text += "\n  referenced document: " + TerminalText(referenced);
  return text;
}

std::optional<ToolLoadFailure> ExplainLoad(WsdlClient& client, const std::string& location,
                                           const std::function<bool()>& load) {
  ToolLoadFailure failure;
  try {
    if (load()) return ForeignRoot(client, location);
    Describe(client.LastFailure(), failure, failure.message);
  } catch (const ZRWebServicesDescFault& fault) {
    failure.kind = "fault";
    failure.document = Shown(location);
    failure.code = EncodeUtf8(fault.Code());
    failure.message = failure.document + ": " + failure.code + ": " + EncodeUtf8(fault.Message());
    const LoadReport& report = client.LastFailure();
    if (report.reason != LoadReport::Reason::None) {
      ToolLoadFailure cause;
      Describe(report, cause, failure.referenced);
    }
  }
  return failure;
}

std::optional<ToolLoadFailure> LoadDescription(WsdlClient& client, const std::string& location) {
  return ExplainLoad(client, location, [&] { return client.LoadLocation(location); });
}

std::optional<std::string> LoadForTool(WsdlClient& client, const std::string& location) {
  if (auto failure = LoadDescription(client, location)) return failure->TerminalExplanation();
  return std::nullopt;
}

}  // namespace kx::cli
