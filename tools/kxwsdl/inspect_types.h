// `kxwsdl inspect --types`: the structures, arrays and enumerations that generating a
// proxy declares for the description, as generation itself finds them.
#pragma once

#include "inspect_report.h"

namespace kx {
class WsdlDefinitions;
}

namespace kx::cli {

// The structures whose sources generation writes (with their members as the structure
// source lists them), the array types it declares with "[ ]" (item type and dimensions,
// as the ArrayType and ArrayDims queries answer), and the enumerations whose metadata
// it writes; schemas in generation order. Adds the schemas' prefixes to the definitions,
// as generation does. A fault on the way ends the lists there and is kept in `fault`.
TypesReport CollectTypes(WsdlDefinitions& definitions);

}  // namespace kx::cli
