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

std::optional<std::uint32_t> Known(std::uint32_t value) {
  return value == 0 ? std::nullopt : std::optional<std::uint32_t>(value);
}

// "LOCATION: line 41, element 'part': CODE: MESSAGE (DETAIL)", the place left out where
// it is not known; the code and message are the host's, word for word.
std::string FaultText(const std::string& location, const FaultPlace& place, const std::string& code,
                      const std::u16string& message) {
  std::string text = location + ": ";
  if (place.line != 0) {
    text += "line " + std::to_string(place.line);
    if (!place.element.empty()) text += ", element '" + EncodeUtf8(place.element) + "'";
    text += ": ";
  }
  text += code + ": " + EncodeUtf8(message);
  if (!place.detail.empty()) text += " (" + EncodeUtf8(place.detail) + ")";
  return text;
}

void DescribeFault(const std::string& location, const FaultPlace& place, const std::u16string& code,
                   const std::u16string& message, ToolLoadFailure& failure, std::string& text) {
  failure.kind = "fault";
  failure.document = location;
  failure.code = EncodeUtf8(code);
  failure.line = Known(place.line);
  failure.column = Known(place.column);
  text = FaultText(location, place, failure.code, message);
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
      failure.column = Known(report.column);
      text = location + ": line " + std::to_string(report.line) +
             (report.column != 0 ? ", column " + std::to_string(report.column) : std::string()) +
             ": not well-formed XML" + (report.detail.empty() ? std::string() : ": " + report.detail);
      return;
    case LoadReport::Reason::DroppedFault:
      DescribeFault(location,
                    FaultPlace{report.location, report.line, report.column, report.element, report.faultDetail},
                    report.code, report.message, failure, text);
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
    const LoadReport& report = client.LastFailure();
    const FaultPlace& place = report.passedFault;
    DescribeFault(Shown(place.location.empty() ? location : place.location), place, fault.Code(), fault.Message(),
                  failure, failure.message);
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
