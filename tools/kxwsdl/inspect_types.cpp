// The types view of `kxwsdl inspect`, read from a generation context: the structure
// candidates and member lists are those the structure sources and metadata lines are
// written from, so the view cannot tell a different story from the generated code.
#include "inspect_types.h"

#include <new>
#include <set>
#include <stdexcept>
#include <utility>

#include "base/fault.h"
#include "codegen/generation_context.h"
#include "codegen/host_types.h"
#include "schema/type_queries.h"
#include "schema/type_rules.h"
#include "wsdl/wsdl_model.h"

namespace kx::cli {

namespace {

void CollectStructure(codegen::GenerationContext& context, const SchemaRecord& schema,
                      const codegen::StructureCandidate& candidate, TypesReport& types) {
  StructureReport structure{{schema.targetNamespace, std::u16string(candidate.name)}, {}};
  for (const codegen::MemberEntry& member : context.Members(candidate)) {
    structure.members.push_back({std::u16string(member.name), member.type->name, member.repeated});
  }
  types.structures.push_back(std::move(structure));
}

// A candidate without a structure source that classifies as an array, the way the
// metadata lines tell arrays apart.
bool IsArrayCandidate(codegen::GenerationContext& context, const SchemaRecord& schema,
                      const codegen::StructureCandidate& candidate) {
  const TypeLookup& kind = context.ComplexBase(context.TypeInHeldNamespace(schema.targetNamespace, candidate.name));
  return kind.found && kind.type.localName == kArrayTypeName;
}

void CollectArray(const SchemaSet& schemas, const SchemaRecord& schema, std::u16string_view name, TypesReport& types) {
  const QualifiedName array{schema.targetNamespace, std::u16string(name)};
  const std::optional<QualifiedName> item = ArrayItemType(schemas, array);
  const std::optional<std::int32_t> dimensions = ArrayDimensions(schemas, array);
  types.arrays.push_back({array, item.value_or(QualifiedName{}), dimensions.value_or(1)});
}

void CollectEnumerations(const SchemaRecord& schema, TypesReport& types) {
  for (const std::u16string& name : schema.EnumerationTypeNames()) {
    const SimpleTypeDecl* simpleType = schema.FindSimpleType(name);
    if (simpleType == nullptr || !simpleType->IsEnumeration()) continue;
    const SimpleRestriction& restriction = simpleType->restriction;
    EnumerationReport enumeration{
        {schema.targetNamespace, name}, {restriction.baseNamespace, restriction.baseName}, {}};
    for (const auto& facet : restriction.enumerations) enumeration.values.push_back(facet->value);
    types.enumerations.push_back(std::move(enumeration));
  }
}

void CollectSchema(codegen::GenerationContext& context, const SchemaRecord& schema, TypesReport& types) {
  // A name may come more than once; the view lists it once, as its first occurrence
  // resolves.
  std::set<std::u16string_view> seen;
  for (const codegen::StructureCandidate& candidate : context.Structures(schema)) {
    if (!seen.insert(candidate.name).second) continue;
    if (candidate.write) {
      CollectStructure(context, schema, candidate, types);
    } else if (IsArrayCandidate(context, schema, candidate)) {
      CollectArray(context.Schemas(), schema, candidate.name, types);
    }
  }
  CollectEnumerations(schema, types);
}

}  // namespace

TypesReport CollectTypes(WsdlDefinitions& definitions) {
  TypesReport types;
  try {
    codegen::BuildTypePrefixMap(definitions);
    codegen::GenerationContext context(definitions);
    for (const auto& [namespaceUri, schema] : context.Schemas().schemas) CollectSchema(context, *schema, types);
  } catch (const ZRWebServicesDescFault& fault) {
    types.fault = fault.Code() + u": " + fault.Message();
  } catch (const std::bad_alloc&) {
    types.fault = u"out of memory";
  } catch (const std::length_error&) {
    types.fault = u"out of memory";
  }
  return types;
}

}  // namespace kx::cli
