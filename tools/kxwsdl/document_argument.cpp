// Reading the description a command names, standard input included.
#include "document_argument.h"

#include <istream>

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

ToolLoadFailure UnreadableInput(std::string why) {
  ToolLoadFailure failure;
  failure.kind = "unreadable";
  failure.document = kStandardInputName;
  failure.message = std::string(kStandardInputName) + ": " + std::move(why);
  return failure;
}

std::optional<ToolLoadFailure> LoadStandardInput(WsdlClient& client, std::istream& in) {
  const std::uint64_t limit = client.MaxDocumentSize();
  const std::string bytes = ReadAtMost(in, limit);
  if (in.bad()) return UnreadableInput("cannot be read");
  if (bytes.size() > limit) return UnreadableInput(DocumentTooLargeText(limit));
  return ExplainLoad(client, kStandardInputLocation, [&] { return client.LoadBytes(kStandardInputLocation, bytes); });
}

}  // namespace

std::optional<ToolLoadFailure> LoadDocumentArgument(WsdlClient& client, const std::string& argument, std::istream& in) {
  if (argument == kStandardInputArgument) return LoadStandardInput(client, in);
  return LoadDescription(client, LocationOf(argument));
}

}  // namespace kx::cli
