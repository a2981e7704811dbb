// Reading the description a command names, standard input included.
#include "document_argument.h"

#include <istream>

#include "base/fault.h"
#include "inspect_command.h"
#include "load_errors.h"
#include "retrieval/http_loading.h"
#include "terminal_text.h"

namespace kx::cli {

namespace {

constexpr char kStandardInputName[] = "standard input";

// Reads the whole stream, or stops once it holds more than limit bytes (then the text
// is one byte longer than the limit).
std::string ReadAtMost(std::istream& in, std::uint64_t limit) {
  std::string bytes;
  char buffer[64 * 1024];
  while (bytes.size() <= limit && in.read(buffer, sizeof buffer).gcount() > 0) {
    bytes.append(buffer, static_cast<std::size_t>(in.gcount()));
  }
  if (bytes.size() > limit) bytes.resize(static_cast<std::size_t>(limit) + 1);
  return bytes;
}

std::string ShownLocation(const std::string& location) {
  return location == kStandardInputLocation ? std::string(kStandardInputName) : TerminalText(location);
}

// The explanation of a failed load of bytes: the document on standard input can only
// fail to parse or end in a fault; a document it references can fail in every way.
std::string Describe(const LoadReport& report) {
  const std::string location = ShownLocation(report.location);
  const auto detail = [&report] { return report.detail.empty() ? "" : " (" + TerminalText(report.detail) + ")"; };
  switch (report.reason) {
    case LoadReport::Reason::UnknownForm: return location + ": not an http://, https:// or file:// location";
    case LoadReport::Reason::Unreadable: return location + ": cannot be read" + detail();
    case LoadReport::Reason::NotAllowed: return location + ": reference refused" + detail();
    case LoadReport::Reason::SyntaxError:
      return location + ": line " + std::to_string(report.line) + ": not well-formed XML";
    case LoadReport::Reason::DroppedFault:
      return location + ": " + TerminalText(report.code) + ": " + TerminalText(report.message);
    case LoadReport::Reason::None: break;
  }
  return "the document on standard input could not be read";
}

std::optional<std::string> LoadStandardInput(WsdlClient& client, std::istream& in) {
  const std::uint64_t limit = client.MaxDocumentSize();
  const std::string bytes = ReadAtMost(in, limit);
  if (in.bad()) return std::string(kStandardInputName) + ": cannot be read";
  if (bytes.size() > limit) return std::string(kStandardInputName) + ": " + DocumentTooLargeText(limit);
  try {
    if (client.LoadBytes(kStandardInputLocation, bytes)) return std::nullopt;
    return Describe(client.LastFailure());
  } catch (const ZRWebServicesDescFault& fault) {
    std::string explanation =
        std::string(kStandardInputName) + ": " + TerminalText(fault.Code()) + ": " + TerminalText(fault.Message());
    const LoadReport& report = client.LastFailure();
    if (report.reason != LoadReport::Reason::None) explanation += "\n  referenced document: " + Describe(report);
    return explanation;
  }
}

}  // namespace

std::optional<std::string> LoadDocumentArgument(WsdlClient& client, const std::string& argument, std::istream& in) {
  if (argument == kStandardInputArgument) return LoadStandardInput(client, in);
  return LoadForTool(client, LocationOf(argument));
}

}  // namespace kx::cli
