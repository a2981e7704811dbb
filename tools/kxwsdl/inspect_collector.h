// Collects what the engine answers about a description into the inspect report: its
// services and ports, and for the chosen port every operation with its SOAP details,
// parameters, return, headers and faults.
#pragma once

#include <optional>
#include <string>

#include "inspect_report.h"

namespace kx::cli {

// The services and ports of the description, in name order.
std::vector<ServiceReport> CollectServices(const WsdlDefinitions& definitions);

// The binding of report.service/report.port and every operation of its port type; only
// the operation called `only` when it is given.
void CollectPort(const WsdlDefinitions& definitions, Report& report, const std::optional<std::u16string>& only);

}  // namespace kx::cli
