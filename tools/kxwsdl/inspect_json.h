// The JSON form of the inspect report: one object whose keys come in a fixed order,
// described by docs/inspect.schema.json.
#pragma once

#include <iosfwd>

#include <nlohmann/json.hpp>

#include "inspect_report.h"

namespace kx::cli {

// The report as one ordered object: targetNamespace, catalogResolved, services, service,
// port, bindingStyle, transport, operations, types (null without --types).
nlohmann::ordered_json InspectJson(const Report& report);

// InspectJson written with two-space indents and a final line end; a lone surrogate half
// of the document becomes U+FFFD.
void WriteInspectJson(const Report& report, std::ostream& out);

}  // namespace kx::cli
