// The rules that turn schema declarations into the types that parts, members and array
// items have. All results are non-owning views of the model or fresh strings.
#pragma once

#include <cstddef>
#include <string_view>

#include "schema/any_decl.h"
#include "schema/attribute_decl.h"
#include "schema/complex_type_decl.h"
#include "schema/local_element_decl.h"
#include "schema/schema_element_decl.h"
#include "schema/simple_type_decl.h"
#include "xml/qualified_name.h"
#include "xml/qualified_name_view.h"

namespace kx {

// Types without a schema name of their own: "Struct" and "Array" in this namespace.
inline constexpr std::u16string_view kStructTypeName = u"Struct";
inline constexpr std::u16string_view kArrayTypeName = u"Array";

// Joins the names of a structure: an outer type and its nested member ("Outer__b"), and
// in generated sources a namespace prefix and a type ("tns__Outer").
inline constexpr std::u16string_view kNestedSeparator = u"__";

// The maxOccurs of a particle that repeats without bound.
inline constexpr std::u16string_view kUnbounded = u"unbounded";
constexpr bool IsUnbounded(std::u16string_view maxOccurs) { return maxOccurs == kUnbounded; }

// The member name of a wildcard without an id.
inline constexpr std::u16string_view kAnyMemberName = u"any";
// A wildcard's member name: its id, else "any".
inline std::u16string_view AnyMemberName(const AnyDecl& any) {
  return any.id.empty() ? kAnyMemberName : std::u16string_view(any.id);
}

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

// A structure: more than one particle, or content that extends another type.
bool IsStructShape(const ComplexTypeDecl& complexType);

// What a complex type derives from: its own base, else its content restriction's base
// (a SOAP-encoded array reports the encoding's Array), else "Struct" or "Array" in the
// shape namespace when its particles make it one; otherwise an empty name.
QualifiedName ComplexTypeBase(const ComplexTypeDecl& complexType);

// The same as views of the declaration or of constants, without a copy.
QualifiedNameView ComplexTypeBaseView(const ComplexTypeDecl& complexType);

// Its own base, or when that name is empty the base of its restriction.
QualifiedName SimpleTypeBase(const SimpleTypeDecl& simpleType);

// What a global element stands for when it has no named type.
ElementShapeResult ElementShape(const SchemaElementDecl& element);

// The type of a member element; an anonymous nested structure is named
// parentName + kNestedSeparator + the element's name when parentName is not empty.
QualifiedName LocalElementType(const LocalElementDecl& element, std::u16string_view parentName = {});

LocalElementShapeResult LocalElementShape(const LocalElementDecl& element);

// The type of an attribute; an anonymous complex type is named by the same nesting rule.
QualifiedName AttributeType(const AttributeDecl& attribute, std::u16string_view parentName = {});

}  // namespace kx
