// Explanations of failed loads for people.
#include "load_errors.h"

#include "terminal_text.h"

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

}  // namespace

std::optional<std::string> LoadForTool(WsdlClient& client, const std::string& location) {
  std::string explanation;
  try {
    if (client.LoadLocation(location)) return std::nullopt;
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
