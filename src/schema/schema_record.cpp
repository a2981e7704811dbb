// Reading of a `schema` element: registration of its global declarations (the first of
// a name stays) and the merge of included and imported documents.
#include "schema/schema_record.h"

#include "base/utf8.h"
#include "schema/reference_loader.h"
#include "schema/schema_reading.h"
#include "schema/schema_set.h"

namespace kx {

using namespace std::string_view_literals;

using namespace schema_reading;

SchemaRecord::~SchemaRecord() = default;

ElementHandler* SchemaRecord::CreateChildInDocument(const DocumentContext& document, const std::u16string& namespaceUri,
                                                    std::u16string_view localName, std::u16string_view,
                                                    const AttributeMap& attributes, const PrefixScope& prefixes) {
  if (!ns::IsXsd(namespaceUri)) return nullptr;
  if (SameUnits(localName, u"element"sv)) {
    auto element = NewRecord<SchemaElementDecl>(FaultForm::Dropped);
    element->SetNamespace(targetNamespace);
    element->ReadAttributes(attributes, prefixes);
    // The name is taken before the record moves: the arguments are evaluated in no set order.
    const std::u16string& name = element->name;
    return EnterFirstStays(elements, name, std::move(element), discarded_);
  }
  if (SameUnits(localName, u"complexType"sv)) {
    if (FindAttribute(attributes, u"complexType"sv, u"name"sv) == nullptr) {
      RaiseFault(FaultForm::Dropped, u"Required attribute 'name' missing on element: 'complexType'."sv);
    }
    auto type = NewRecord<ComplexTypeDecl>(FaultForm::Dropped);
    type->SetNamespace(targetNamespace);
    type->ReadAttributes(attributes, prefixes);
    const std::u16string& name = type->name;
    return EnterFirstStays(complexTypes, name, std::move(type), discarded_);
  }
  if (SameUnits(localName, u"simpleType"sv)) {
    if (FindAttribute(attributes, u"simpleType"sv, u"name"sv) == nullptr) {
      RaiseFault(FaultForm::Dropped, u"Required attribute 'name' missing on element: 'simpleType'."sv);
    }
    auto type = NewRecord<SimpleTypeDecl>(FaultForm::Dropped);
    type->SetNamespace(targetNamespace);
    type->ReadAttributes(attributes, prefixes);
    const std::u16string& name = type->name;
    return EnterFirstStays(simpleTypes, name, std::move(type), discarded_);
  }
  if (SameUnits(localName, u"include"sv) || SameUnits(localName, u"import"sv))
    MergeReference(document, localName, attributes);
  return nullptr;
}

void SchemaRecord::ReadAttributes(const AttributeMap& attributes, const PrefixScope& prefixes) {
  const auto [found, form] =
      FindAttributes<2>(attributes, u"schema"sv, {u"targetNamespace"sv, u"elementFormDefault"sv});
  // Without the attribute the target namespace stays as the schema set gave it.
  if (found != nullptr) targetNamespace = *found;
  if (form != nullptr) elementFormDefault = *form;
  this->prefixes = prefixes;
}

void SchemaRecord::MergeReference(const DocumentContext& document, std::u16string_view elementName,
                                  const AttributeMap& attributes) {
  const std::u16string* schemaLocation = FindAttribute(attributes, elementName, u"schemaLocation"sv);
  if (schemaLocation == nullptr) return;
  const bool include = SameUnits(elementName, u"include"sv);
  LoadedReference loaded;
  if (document.references != nullptr) {
    Reference reference{
        include ? ReferenceKind::SchemaInclude : ReferenceKind::SchemaImport, EncodeUtf8(*schemaLocation), {}};
    if (include) reference.includingNamespace = targetNamespace;
    loaded = document.references->Load(reference);
  }
  // Unlike the other schema faults this one reaches the caller with its text, which
  // names the element that holds the reference.
  if (loaded.outcome == LoadedReference::Outcome::Failed) {
    RaiseFault(FaultForm::Passed, include ? u"Unable to process document referenced in 'include' element."sv
                                          : u"Unable to process document referenced in 'import' element."sv);
  }
  // A document read before in this load has given all it can already.
  if (loaded.outcome == LoadedReference::Outcome::AlreadyRead) return;
  MergeDeclarations(loaded.document->Schemas());
  // What was not taken over goes with the loaded model.
}

void SchemaRecord::MergeDeclarations(SchemaSet& loaded) {
  // A name already present keeps its record, and the loaded one stays in its own map.
  for (auto& [ns, schema] : loaded.schemas) {
    AdoptFirstStays(complexTypes, schema->complexTypes);
    AdoptFirstStays(elements, schema->elements);
    AdoptFirstStays(simpleTypes, schema->simpleTypes);
  }
}

const ComplexTypeDecl* SchemaRecord::FindComplexType(std::u16string_view name) const {
  return FindRecord(complexTypes, name);
}

const SchemaElementDecl* SchemaRecord::FindElement(std::u16string_view name) const {
  return FindRecord(elements, name);
}

const SimpleTypeDecl* SchemaRecord::FindSimpleType(std::u16string_view name) const {
  return FindRecord(simpleTypes, name);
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
