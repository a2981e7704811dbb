// Plain words for why a description could not be read, for the commands that read one.
#pragma once

#include <optional>
#include <string>

#include "base/fault.h"
#include "component/wsdl_client.h"

namespace kx::cli {

// Loads the location into the client. On failure, returns the explanation: the fault that
// left the load, or the reason the client recorded (syntax error with its line, a fault
// that loading drops, an unreadable or refused document), naming a referenced document
// when it was one of those that failed. Locations, fault texts and reasons are escaped
// for the terminal (see TerminalText), so the explanation is safe to print as it is.
std::optional<std::string> LoadForTool(WsdlClient& client, const std::string& location);

}  // namespace kx::cli
