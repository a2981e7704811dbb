// The schemas that a document loaded for `include` or `import` brought with it.
#pragma once

namespace kx {

class SchemaSet;
class WsdlModel;

// The schema set of the model's types section; null when the model has none.
SchemaSet* LoadedSchemas(WsdlModel& model);

}  // namespace kx
