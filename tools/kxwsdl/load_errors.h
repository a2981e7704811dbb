// Plain words for why a description could not be read, for the commands that read one.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "base/fault.h"
#include "component/wsdl_client.h"

namespace kx::cli {

// Why a load failed, as the commands tell it: in words for a terminal, or as the fields
// of a JSON error object.
struct ToolLoadFailure {
  // "location" (no known form), "unreadable", "refused" (a reference), "syntax",
  // "fault", "not-a-description".
  std::string kind;
  // One line in plain words, starting with the location that failed; not escaped.
  std::string message;
  // For a fault that left the load because of a referenced document: why that document
  // failed, in the same form; empty otherwise.
  std::string referenced;
  // The location that failed (a referenced one when it was one); for a fault, the
  // document that raised it.
  std::string document;
  std::optional<std::uint32_t> line;
  std::string code;  // a fault's code
  // 1-based, in characters of the line: where the XML stopped being well-formed, or the
  // tag of the element whose reading raised a fault.
  std::optional<std::uint32_t> column;

  // The explanation for a terminal: every piece escaped (see TerminalText), the referenced
  // document's failure on a second line.
  std::string TerminalExplanation() const;
};

// ExplainLoad()
//
// Runs the load (of the location, into the client) and, on failure (the client's
// recorded reason, a fault that left the load, or a well-formed document that is no
// description), says why. The document on standard input is named "standard input".
std::optional<ToolLoadFailure> ExplainLoad(WsdlClient& client, const std::string& location,
                                           const std::function<bool()>& load);

// LoadDescription()
//
// ExplainLoad of the client's LoadLocation.
std::optional<ToolLoadFailure> LoadDescription(WsdlClient& client, const std::string& location);

// Loads the location into the client. On failure, returns the explanation: the fault that
// left the load, or the reason the client recorded (syntax error with its line, column
// and what was expected, a fault that loading drops, an unreadable or refused document),
// naming a referenced document when it was one of those that failed; a fault names the
// document, line and element where it was raised when it was raised while reading one. Locations, fault texts and
// reasons are escaped for the terminal (see TerminalText), so the explanation is safe to print as it is.
std::optional<std::string> LoadForTool(WsdlClient& client, const std::string& location);

}  // namespace kx::cli
