// The schemas of one description, by target namespace.
#pragma once

#include <string>
#include <string_view>

#include "schema/record_reading.h"
#include "schema/schema_record.h"

namespace kx {

class SchemaSet {
 public:
  SchemaSet() = default;
  SchemaSet(const SchemaSet&) = delete;
  SchemaSet& operator=(const SchemaSet&) = delete;

  // The schema of the namespace; failing that the first in map order, so that a name in
  // an undeclared namespace is answered from it; null only for an empty set.
  const SchemaRecord* FindSchema(std::u16string_view namespaceUri) const;
  SchemaRecord* FindSchema(std::u16string_view namespaceUri);

  // Moves in every schema of other whose target namespace is not yet here; those that
  // are stay with other.
  void AdoptSchemas(SchemaSet& other);

  RecordMap<SchemaRecord> schemas;
  std::string location;  // of the document being read; copied into each new schema
};

}  // namespace kx
