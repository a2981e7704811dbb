// Access to the schemas of a loaded document's model.
#include "schema/loaded_schemas.h"

#include "schema/types_record.h"
#include "wsdl/wsdl_model.h"

namespace kx {

// A stand-alone schema document enters its schema into the same types record as the
// schemas of a description's types section.
SchemaSet* LoadedSchemas(WsdlModel& model) { return &model.Definitions().Types().Schemas(); }

}  // namespace kx
