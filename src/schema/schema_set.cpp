// Lookup of a schema by target namespace, with the first schema as the fallback.
#include "schema/schema_set.h"

#include <utility>

namespace kx {

const SchemaRecord* SchemaSet::FindSchema(std::u16string_view namespaceUri) const {
  const auto at = schemas.find(namespaceUri);
  if (at != schemas.end()) return at->second.get();
  return schemas.empty() ? nullptr : schemas.begin()->second.get();
}

SchemaRecord* SchemaSet::FindSchema(std::u16string_view namespaceUri) {
  return const_cast<SchemaRecord*>(std::as_const(*this).FindSchema(namespaceUri));
}

void SchemaSet::AdoptSchemas(SchemaSet& other) { AdoptFirstStays(schemas, other.schemas); }

}  // namespace kx
