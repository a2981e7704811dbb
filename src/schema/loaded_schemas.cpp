// Access to the schemas of a loaded document's model.
#include "schema/loaded_schemas.h"

#include "wsdl/wsdl_model.h"

namespace kx {

// The model root holds no types section yet, so a loaded document brings no schemas.
SchemaSet* LoadedSchemas(WsdlModel&) { return nullptr; }

}  // namespace kx
