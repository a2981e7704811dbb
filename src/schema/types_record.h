// The `types` section of a description: the handler that turns its `schema` children
// into schema records, and the owner of the schema set.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "schema/schema_set.h"
#include "xml/element_handler.h"

namespace kx {

class TypesRecord final : public ElementHandler {
 public:
  // A `schema` child in one of the XML Schema namespaces; others are skipped. One without
  // targetNamespace is entered under the empty namespace.
  ElementHandler* CreateChild(const std::u16string& namespaceUri, std::u16string_view localName,
                              std::u16string_view qualifiedName, const AttributeMap& attributes,
                              const PrefixScope& prefixes) override;

  // A document whose root element is a `schema` (an included or imported one): null for
  // any other root. Without targetNamespace it takes the including namespace (empty
  // unless the document was read for an include); a schema whose namespace is already
  // present is read but not entered.
  ElementHandler* AcceptRootSchema(const std::u16string& namespaceUri, std::u16string_view localName,
                                   const AttributeMap& attributes, const PrefixScope& prefixes,
                                   const std::u16string& includingNamespace = {});

  // The location of the document being read, given to every schema record made here.
  void SetLocation(std::string location) { schemas_.location = std::move(location); }
  const std::string& Location() const { return schemas_.location; }

  SchemaSet& Schemas() { return schemas_; }
  const SchemaSet& Schemas() const { return schemas_; }

 private:
  SchemaRecord* Enter(std::unique_ptr<SchemaRecord> record, const std::u16string& namespaceUri,
                      const AttributeMap& attributes, const PrefixScope& prefixes,
                      const std::u16string& targetNamespace);

  SchemaSet schemas_;
  // A root schema whose namespace is taken is read but not entered; see EnterFirstStays.
  std::unique_ptr<ElementHandler> discarded_;
};

}  // namespace kx
