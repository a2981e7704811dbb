// Reading of the `schema` children of `types`, and of a stand-alone schema document.
#include "schema/types_record.h"

#include "schema/schema_reading.h"

namespace kx {

using namespace schema_reading;

SchemaRecord* TypesRecord::Enter(std::unique_ptr<SchemaRecord> record, const std::u16string& namespaceUri,
                                 const AttributeMap& attributes, const PrefixScope& prefixes,
                                 const std::u16string& targetNamespace) {
  record->SetNamespace(namespaceUri);
  record->location = schemas_.location;
  record->targetNamespace = targetNamespace;
  record->ReadAttributes(attributes, prefixes);
  const std::u16string& name = record->targetNamespace;
  return EnterFirstStays(schemas_.schemas, name, std::move(record), discarded_);
}

ElementHandler* TypesRecord::CreateChild(const std::u16string& namespaceUri, std::u16string_view localName,
                                         std::u16string_view, const AttributeMap& attributes,
                                         const PrefixScope& prefixes) {
  if (!ns::IsXsd(namespaceUri) || localName != u"schema") return nullptr;
  // Without a target namespace the declarations are in no namespace: the schema is
  // entered under the empty one.
  const std::u16string* declared = FindAttribute(attributes, u"schema", u"targetNamespace");
  const std::u16string targetNamespace = declared != nullptr ? *declared : std::u16string();
  // A further schema of a known namespace adds to the record already there.
  const auto existing = schemas_.schemas.find(targetNamespace);
  if (existing != schemas_.schemas.end()) return existing->second.get();
  try {
    return Enter(std::make_unique<SchemaRecord>(), namespaceUri, attributes, prefixes, targetNamespace);
  } catch (const std::bad_alloc&) {
    RaiseMemoryFault(FaultForm::Dropped);
  }
}

ElementHandler* TypesRecord::AcceptRootSchema(const std::u16string& namespaceUri, std::u16string_view localName,
                                              const AttributeMap& attributes, const PrefixScope& prefixes,
                                              const std::u16string& includingNamespace) {
  if (!ns::IsXsd(namespaceUri) || localName != u"schema") return nullptr;
  // A document without a target namespace is in no namespace, unless an include brought
  // it into the including schema's.
  const std::u16string* declared = attributes.FindValue(namespaceUri, u"schema", u"targetNamespace");
  try {
    return Enter(std::make_unique<SchemaRecord>(), namespaceUri, attributes, prefixes,
                 declared != nullptr ? *declared : includingNamespace);
  } catch (const std::bad_alloc&) {
    RaiseMemoryFault(FaultForm::Passed);
  }
}

}  // namespace kx
