// The rules that turn schema declarations into the types that parts, members and array
// items have. All results are non-owning views of the model or fresh strings.
#pragma once

#include <cstddef>
#include <string_view>

#include "schema/attribute_decl.h"
#include "schema/complex_type_decl.h"
#include "schema/local_element_decl.h"
#include "schema/schema_element_decl.h"
#include "schema/simple_type_decl.h"
#include "xml/qualified_name.h"

namespace kx {

// Types without a schema name of their own: "Struct" and "Array" in this namespace.
inline constexpr std::u16string_view kStructTypeName = u"Struct";
inline constexpr std::u16string_view kArrayTypeName = u"Array";

struct ElementShapeResult {
  QualifiedName type;
  bool isArray = false;
  bool isStruct = false;
};

struct LocalElementShapeResult {
  QualifiedName type;
  bool isArray = false;
  bool isNested = false;
};

// Flattened elements + flattened wildcards + attributes.
std::size_t ParticleCount(const ComplexTypeDecl& complexType);

// What a complex type derives from: its own base, else its content restriction's base
// (a SOAP-encoded array reports the encoding's Array), else "Struct" or "Array" in the
// shape namespace when its particles make it one; otherwise an empty name.
QualifiedName ComplexTypeBase(const ComplexTypeDecl& complexType);

// Its own base, or when that name is empty the base of its restriction.
QualifiedName SimpleTypeBase(const SimpleTypeDecl& simpleType);

// What a global element stands for when it has no named type.
ElementShapeResult ElementShape(const SchemaElementDecl& element);

// The type of a member element; an anonymous nested structure is named
// parentName + "__" + the element's name when parentName is not empty.
QualifiedName LocalElementType(const LocalElementDecl& element, std::u16string_view parentName = {});

LocalElementShapeResult LocalElementShape(const LocalElementDecl& element);

// The type of an attribute; an anonymous complex type is named by the same nesting rule.
QualifiedName AttributeType(const AttributeDecl& attribute, std::u16string_view parentName = {});

}  // namespace kx
