// The text form of the inspect report, for a person at a terminal.
#pragma once

#include <iosfwd>

#include "inspect_report.h"

namespace kx::cli {

// Writes the report in one piece. Document text is escaped (TerminalText); types are
// named with the prefix the description binds to their namespace (`tns:Order`), else as
// {namespace}local, and arrays end in "[]".
void WriteInspectText(const Report& report, std::ostream& out);

}  // namespace kx::cli
