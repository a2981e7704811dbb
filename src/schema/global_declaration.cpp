// Resolution of a name to one global declaration; no allocation, only map lookups.
#include "schema/global_declaration.h"

namespace kx {

namespace {

// Without exactNamespace, the set's FindSchema picks the schema and may fall back. With it, only a
// schema keyed by exactly this namespace counts, and otherwise the result is null.
const SchemaRecord* ChooseSchema(const SchemaSet& schemas, std::u16string_view namespaceUri, bool exactNamespace) {
  if (!exactNamespace) return schemas.FindSchema(namespaceUri);
  const auto at = schemas.schemas.find(namespaceUri);
  return at == schemas.schemas.end() ? nullptr : at->second.get();
}

// Skip, and any value other than the two matching ones, returns null, so the lookup goes on to
// simple types.
const SchemaElementDecl* MatchElement(const SchemaRecord& schema, QualifiedNameView name, ElementMatch match) {
  switch (match) {
    case ElementMatch::InNamespace: return schema.FindElementInNamespace(name.localName, name.namespaceUri);
    case ElementMatch::ByLocalName: return schema.FindElement(name.localName);
    case ElementMatch::Skip: break;
  }
  return nullptr;
}

}  // namespace

// The kinds are tried in order and the first hit returns. The schema pointer stays set even when
// nothing matches, so a None result with a schema means that schema has no declaration of the
// name.
GlobalDeclaration ResolveGlobal(const SchemaSet& schemas, QualifiedNameView name, const GlobalLookup& lookup) {
  GlobalDeclaration found;
  found.schema = ChooseSchema(schemas, name.namespaceUri, lookup.exactNamespace);
  if (found.schema == nullptr) return found;
  if (lookup.complexTypes) {
    found.complexType = found.schema->FindComplexType(name.localName);
    if (found.complexType != nullptr) {
      found.kind = GlobalKind::ComplexType;
      return found;
    }
  }
  found.element = MatchElement(*found.schema, name, lookup.elements);
  if (found.element != nullptr) {
    found.kind = GlobalKind::Element;
    return found;
  }
  if (lookup.simpleTypes) {
    found.simpleType = found.schema->FindSimpleType(name.localName);
    if (found.simpleType != nullptr) found.kind = GlobalKind::SimpleType;
  }
  return found;
}

}  // namespace kx
