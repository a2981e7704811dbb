// Explanations of failed loads for people.
#include "load_errors.h"

#include "retrieval/utf8.h"

namespace kx::cli {

namespace {

std::string Describe(const LoadReport& report) {
  switch (report.reason) {
    case LoadReport::Reason::UnknownForm:
      return report.location + ": not an http://, https:// or file:// location";
    case LoadReport::Reason::Unreadable:
      return report.location + ": cannot be read" + (report.detail.empty() ? "" : " (" + report.detail + ")");
    case LoadReport::Reason::NotAllowed:
      return report.location + ": reference refused" + (report.detail.empty() ? "" : " (" + report.detail + ")");
    case LoadReport::Reason::SyntaxError:
      return report.location + ": line " + std::to_string(report.line) + ": not well-formed XML";
    case LoadReport::Reason::DroppedFault:
      return report.location + ": " + EncodeUtf8(report.code) + ": " + EncodeUtf8(report.message);
    case LoadReport::Reason::None:
      break;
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
    explanation = location + ": " + EncodeUtf8(fault.Code()) + ": " + EncodeUtf8(fault.Message());
    const LoadReport& report = client.LastFailure();
    if (report.reason != LoadReport::Reason::None) {
      explanation += "\n  referenced document: " + Describe(report);
    }
  }
  return explanation;
}

}  // namespace kx::cli
