// Type questions asked of a whole schema set: base types, array items and dimensions,
// structure members, header elements, and the shared rules that proxy and structure
// generation build on. Every entry point that takes a name resolves it with ResolveGlobal,
// which starts from SchemaSet::FindSchema, so a namespace that no schema declares is
// answered from the first schema (FindStructure alone refuses that fallback). None of them
// throws; a miss is reported in the result.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "schema/complex_type_decl.h"
#include "schema/global_declaration.h"
#include "schema/schema_record.h"
#include "schema/schema_set.h"
#include "xml/qualified_name.h"
#include "xml/qualified_name_view.h"

namespace kx {

// A type answer whose outputs may have been written even when it is not found.
struct TypeLookup {
  bool found = false;
  QualifiedName type;
};

// A named type reduced through global elements: the type it stands for, whether an
// anonymous wrapper made it an array, and whether it is a structure without a name.
struct UnwrappedType {
  QualifiedName type;
  bool isArray = false;
  bool isStruct = false;
  bool tooLong = false;  // more than kMaxTypeChainLinks elements: the walk stopped there
};

// A member of an element's anonymous wrapper type.
struct WrapperMemberResult {
  bool found = false;
  bool isArray = false;
};

// How an array type names its items where it is defined. item.localName may be a
// concatenation of several names, or the dimensions text of a SOAP-encoded array.
struct ArrayItemDefinitionResult {
  QualifiedName item;
  bool isRef = false;        // the item is given by an element reference
  bool soapEncoded = false;  // the array type has a content model
};

// The type of a global element as a header, a referenced member or a return element:
// its named type, else what its element shape gives. Found by name in the schema that
// FindSchema chooses; not found when the answer has no name.
std::optional<QualifiedName> HeaderElementType(const SchemaSet& schemas, QualifiedNameView elementName);

// The base of a named type: a complex type's base rule, an element's shape with
// "Struct" or "Array" for its name, or a simple type's base. The type starts as the input
// itself and stays so for a name nothing declares; found is false only without a schema.
TypeLookup ComplexBaseTypeOf(const SchemaSet& schemas, QualifiedNameView type);

// ComplexBaseTypeOf of a type whose name ResolveGlobal (every kind, the default lookup)
// resolved to found; for callers that keep the resolution.
TypeLookup ComplexBaseOfDeclaration(const GlobalDeclaration& found, QualifiedNameView type);

// The item type of an array type or array element.
std::optional<QualifiedName> ArrayItemType(const SchemaSet& schemas, QualifiedNameView array);

// The number of dimensions of an array type (1 unless SOAP-encoded with commas) or
// array element (always 1).
std::optional<std::int32_t> ArrayDimensions(const SchemaSet& schemas, QualifiedNameView array);

// The type of a structure member, element or wildcard, by member name and namespace; an
// ordinary member element has an empty namespace, a reference the referenced one.
std::optional<QualifiedName> StructMemberType(const SchemaSet& schemas, QualifiedNameView structure,
                                              QualifiedNameView member);

// A global simple type that no global complex type of the same name hides.
bool IsSimpleType(const SchemaSet& schemas, QualifiedNameView type);

// Looks a member up in the anonymous type of a global element without a named type:
// elements, then wildcards, then attributes.
WrapperMemberResult WrapperMember(const SchemaSet& schemas, std::u16string_view memberName,
                                  QualifiedNameView elementName);

// WrapperMember in the element the name resolved to with kComplexTypeOrElement (null when
// it resolved to none).
WrapperMemberResult WrapperMemberOf(const SchemaElementDecl* element, std::u16string_view memberName);

// The answers of WrapperMemberOf for one element, indexed once by member name, for callers
// that ask about every member of a large wrapper. The names view the schema.
class WrapperMemberIndex {
 public:
  explicit WrapperMemberIndex(const SchemaElementDecl* element);
  WrapperMemberResult Find(std::u16string_view memberName) const;

 private:
  std::unordered_map<std::u16string_view, WrapperMemberResult> members_;
};

// A complex type (or a global element's anonymous one) with no particles, attributes,
// array type reference or extension at all.
bool IsEmptyComplexType(const SchemaSet& schemas, QualifiedNameView typeName);

// The same test on what the name resolved to, when that is a complex type or an element
// (with the lookup IsEmptyComplexType makes, or any that finds the same declaration).
bool IsEmptyComplexType(const GlobalDeclaration& found);

// Built-in namespaces (XML Schema, SOAP, WSDL, the shape namespace) stay; any other
// becomes the target namespace of the schema that FindSchema chooses for it.
std::u16string NormalizeNamespace(const SchemaSet& schemas, std::u16string_view namespaceUri);

// Follows a name through global elements to the type it stands for, visiting at most
// kMaxTypeChainLinks elements; beyond that the answer is the name reached, with tooLong.
UnwrappedType UnwrapElement(const SchemaSet& schemas, QualifiedNameView name);

// The anonymous complex type that a nested structure path "B" or "B__C" names below
// a complex type; null when a step finds no such member, or after kMaxTypeChainLinks
// steps.
const ComplexTypeDecl* FindNestedType(const ComplexTypeDecl& complexType, std::u16string_view path);

// The complex type of a structure name, global or nested ("Outer__Member"), in the
// schema of exactly that namespace; null when there is none.
const ComplexTypeDecl* FindStructure(const SchemaSet& schemas, QualifiedNameView structure);

// The structure names of a schema: global complex types, global elements whose
// anonymous type is a structure, then the nested names that FindNestedType resolves.
// A name may appear more than once.
std::vector<std::u16string> StructureTypeNames(const SchemaRecord& schema);

// Receives the structure names one at a time. `held` is true for a name of the schema's
// own maps, a view that lives as long as the schema; a nested name is composed and its
// view ends with the call.
using StructureNameVisitor = std::function<void(std::u16string_view name, bool held)>;

// StructureTypeNames handed to the visitor in the same order, without a list of copies.
void VisitStructureTypeNames(const SchemaRecord& schema, const StructureNameVisitor& visit);

// Whether the derivation chain from a complex type holds at most kMaxTypeChainLinks
// complex types, the type itself included. Each type leads to its base: the base of its
// extension when it extends, else its own base, else the base of its restriction. The
// chain ends at a built-in or undeclared name, a simple type, or a type met before.
bool DerivationChainWithinLimit(const SchemaSet& schemas, const ComplexTypeDecl& complexType);

// How a global complex type names its array items; empty for anything else.
std::optional<ArrayItemDefinitionResult> ArrayItemDefinition(const SchemaSet& schemas, QualifiedNameView array);

}  // namespace kx
