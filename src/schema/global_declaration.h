// The global declaration that a qualified name stands for, found the way the type
// questions look names up: in the schema that SchemaSet::FindSchema chooses for the
// namespace (the first schema when no schema declares it), a complex type of the local
// name, else an element, else a simple type. A lookup may leave kinds out, match an
// element by its local name alone, or refuse the fallback schema, but the order stays:
// a complex type always hides an element or a simple type of the same name.
#pragma once

#include "schema/complex_type_decl.h"
#include "schema/schema_element_decl.h"
#include "schema/schema_record.h"
#include "schema/schema_set.h"
#include "schema/simple_type_decl.h"
#include "xml/qualified_name_view.h"

namespace kx {

enum class GlobalKind { None, ComplexType, Element, SimpleType };

// How a lookup matches a global element.
enum class ElementMatch {
  Skip,         // elements are not looked at
  InNamespace,  // the element's own namespace must be the name's
  ByLocalName,  // the element of the local name in the schema chosen, whatever its namespace
};

// Which declarations a lookup looks at; it looks in the order of the fields.
struct GlobalLookup {
  bool complexTypes = true;
  ElementMatch elements = ElementMatch::InNamespace;
  bool simpleTypes = true;
  bool exactNamespace = false;  // only the schema of exactly the name's namespace, no fallback
};

// A name whose type is its complex type or, failing that, its element.
inline constexpr GlobalLookup kComplexTypeOrElement{.simpleTypes = false};
inline constexpr GlobalLookup kComplexTypeOnly{.elements = ElementMatch::Skip, .simpleTypes = false};
// A header or part element: any element of the local name, nothing else.
inline constexpr GlobalLookup kElementByLocalName{
    .complexTypes = false, .elements = ElementMatch::ByLocalName, .simpleTypes = false};

// What a name resolves to: the kind, the pointer of that kind (the others stay null), and
// the schema looked in, which is null only when there was no schema to look in.
struct GlobalDeclaration {
  GlobalKind kind = GlobalKind::None;
  const SchemaRecord* schema = nullptr;
  const ComplexTypeDecl* complexType = nullptr;
  const SchemaElementDecl* element = nullptr;
  const SimpleTypeDecl* simpleType = nullptr;
};

GlobalDeclaration ResolveGlobal(const SchemaSet& schemas, QualifiedNameView name, const GlobalLookup& lookup = {});

}  // namespace kx
