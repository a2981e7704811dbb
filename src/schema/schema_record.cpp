// Reading of a `schema` element: registration of its global declarations (the first of
// a name stays) and the merge of included and imported documents.
#include "schema/schema_record.h"

#include "schema/reference_loader.h"
#include "base/utf8.h"
#include "schema/schema_reading.h"
#include "schema/schema_set.h"

namespace kx {

using namespace schema_reading;

SchemaRecord::~SchemaRecord() = default;

template <typename Record>
Record* SchemaRecord::Register(SchemaNameMap<Record>& map, std::unique_ptr<Record> record) {
  Record* raw = record.get();
  try {
    const auto at = map.lower_bound(raw->name);
    if (at != map.end() && at->first == raw->name) {
      discarded_ = std::move(record);
    } else {
      map.emplace_hint(at, raw->name, std::move(record));
    }
  } catch (const std::bad_alloc&) {
    throw LoadFailure(MemoryAllocationFault());
  }
  return raw;
}

ElementHandler* SchemaRecord::CreateChildInDocument(const DocumentContext& document, const std::u16string& namespaceUri,
                                                    const std::u16string& localName, const std::u16string&,
                                                    const AttributeMap& attributes, const PrefixScope& prefixes) {
  if (!ns::IsXsd(namespaceUri)) return nullptr;
  if (localName == u"element") {
    auto element = New<SchemaElementDecl>();
    element->SetNamespace(targetNamespace);
    element->ReadAttributes(attributes, prefixes);
    return Register(elements, std::move(element));
  }
  if (localName == u"complexType") {
    if (FindAttribute(attributes, u"complexType", u"name") == nullptr) {
      Fail(u"Required attribute 'name' missing on element: 'complexType'.");
    }
    auto type = New<ComplexTypeDecl>();
    type->SetNamespace(targetNamespace);
    type->ReadAttributes(attributes, prefixes);
    return Register(complexTypes, std::move(type));
  }
  if (localName == u"simpleType") {
    if (FindAttribute(attributes, u"simpleType", u"name") == nullptr) {
      Fail(u"Required attribute 'name' missing on element: 'simpleType'.");
    }
    auto type = New<SimpleTypeDecl>();
    type->SetNamespace(targetNamespace);
    type->ReadAttributes(attributes, prefixes);
    return Register(simpleTypes, std::move(type));
  }
  if (localName == u"include" || localName == u"import") MergeReference(document, localName, attributes);
  return nullptr;
}

void SchemaRecord::ReadAttributes(const AttributeMap& attributes, const PrefixScope& prefixes) {
  const auto [found, form] = FindAttributes<2>(attributes, u"schema", {u"targetNamespace", u"elementFormDefault"});
  // Without the attribute the target namespace stays as the schema set gave it.
  if (found != nullptr) targetNamespace = *found;
  if (form != nullptr) elementFormDefault = *form;
  this->prefixes = prefixes;
}

void SchemaRecord::MergeReference(const DocumentContext& document, std::u16string_view elementName,
                                  const AttributeMap& attributes) {
  const std::u16string* schemaLocation = FindAttribute(attributes, elementName, u"schemaLocation");
  if (schemaLocation == nullptr) return;
  const bool include = elementName == u"include";
  LoadedReference loaded;
  if (document.references != nullptr) {
    Reference reference{include ? ReferenceKind::SchemaInclude : ReferenceKind::SchemaImport,
                        EncodeUtf8(*schemaLocation), {}};
    if (include) reference.includingNamespace = targetNamespace;
    loaded = document.references->Load(reference);
  }
  // Unlike the other schema faults this one reaches the caller with its text, which
  // names the element that holds the reference.
  if (loaded.outcome == LoadedReference::Outcome::Failed) {
    throw ZRWebServicesDescFault(std::u16string(kSchemaError),
                                 include ? u"Unable to process document referenced in 'include' element."
                                         : u"Unable to process document referenced in 'import' element.");
  }
  // A document read before in this load has given all it can already.
  if (loaded.outcome == LoadedReference::Outcome::AlreadyRead) return;
  MergeDeclarations(loaded.document->Schemas());
  // What was not taken over goes with the loaded model.
}

void SchemaRecord::MergeDeclarations(SchemaSet& loaded) {
  // Node handover: a name already present keeps its record, and the loaded one stays in
  // its own map; nothing is copied or allocated.
  for (auto& [ns, schema] : loaded.schemas) {
    complexTypes.merge(schema->complexTypes);
    elements.merge(schema->elements);
    simpleTypes.merge(schema->simpleTypes);
  }
}

const ComplexTypeDecl* SchemaRecord::FindComplexType(std::u16string_view name) const {
  const auto at = complexTypes.find(name);
  return at == complexTypes.end() ? nullptr : at->second.get();
}

const SchemaElementDecl* SchemaRecord::FindElement(std::u16string_view name) const {
  const auto at = elements.find(name);
  return at == elements.end() ? nullptr : at->second.get();
}

const SimpleTypeDecl* SchemaRecord::FindSimpleType(std::u16string_view name) const {
  const auto at = simpleTypes.find(name);
  return at == simpleTypes.end() ? nullptr : at->second.get();
}

const SchemaElementDecl* SchemaRecord::FindElementInNamespace(std::u16string_view name,
                                                              std::u16string_view namespaceUri) const {
  const SchemaElementDecl* element = FindElement(name);
  return element != nullptr && element->GetNamespace() == namespaceUri ? element : nullptr;
}

std::vector<std::u16string> SchemaRecord::EnumerationTypeNames() const {
  std::vector<std::u16string> names;
  for (const auto& [name, type] : simpleTypes) {
    if (type->IsEnumeration()) names.push_back(name);
  }
  return names;
}

}  // namespace kx
