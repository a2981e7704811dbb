// The mapping of XML types to host declarations ("long count", "tns__Address addr[]"),
// the naming of structure types, and the prefixes by which namespaces are known in the
// generated source.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "codegen/type_resolver.h"
#include "schema/type_queries.h"
#include "xml/qualified_name.h"

namespace kx {
class WsdlDefinitions;
class SchemaSet;
}  // namespace kx

namespace kx::codegen {

// The host type of an XML Schema built-in local name, or null when it is no built-in.
const std::u16string* HostTypeOf(std::u16string_view xsdLocalName);

// Adds to the definitions' prefixes by URI every prefix declared on a schema element,
// schemas in namespace order, prefixes in prefix order; existing entries stay.
void BuildTypePrefixMap(WsdlDefinitions& definitions);

// prefix + "__" + local name.
std::u16string StructureTypeName(const WsdlDefinitions& definitions, const QualifiedName& type);

// A namespace in the XML Schema group, the SOAP group, the WSDL namespace or the shape
// namespace is kept; any other becomes the target namespace of the schema FindSchema
// chooses for it (unchanged when there is no schema).
std::u16string NormalizeTypeNamespace(const SchemaSet& schemas, std::u16string_view namespaceUri);

// Raises the fault of a complex type that cannot be declared ("SOAP-ENC:Server"): an
// encoded array whose items lead back to itself, or a chain of types, from typeName on,
// longer than kMaxTypeChainLinks.
[[noreturn]] void RaiseComplexTypeNotDefined(std::u16string_view typeName);

// UnwrapElement for generation: a chain of elements too long to follow raises the fault
// above, naming the name the walk started from.
UnwrappedType UnwrapElementOrFail(const SchemaSet& schemas, const QualifiedName& type);

// The same through a resolver; the answer is the resolver's (see TypeResolver::Unwrapped).
const UnwrappedType& UnwrapElementOrFail(TypeResolver& resolver, const QualifiedName& type);

// What the host declaration of a type is made of, whatever item it declares: the text in
// front of the identifier and the kind of suffix after it. A generation works it out once
// per type and composes each declaration from it.
struct HostTypeShape {
  // The type is not declared anywhere: declaring an item of it fails, naming the item.
  bool undefined = false;
  // An encoded array: "[ ]" follows the identifier, whether the item is an array or not.
  bool encodedArray = false;
  std::u16string head;  // the host type and its blank, checked for use outside literals
};

// The shape of a type's declarations. Throws the faults of HostDeclaration that depend on
// the type alone, in the order HostDeclaration raises them.
HostTypeShape HostTypeShapeOf(const WsdlDefinitions& definitions, const QualifiedName& type);

// The same, with the type questions answered by the resolver.
HostTypeShape HostTypeShapeOf(const WsdlDefinitions& definitions, const QualifiedName& type, TypeResolver& resolver);

// Appends the declaration of itemName with the shape: the head, the safe identifier of
// itemName, and the suffix. Throws the faults that depend on the item: an undefined type,
// an identifier that is no bare name.
void AppendHostDeclaration(std::u16string& text, const HostTypeShape& shape, std::u16string_view itemName,
                           bool isArray);

// AppendHostDeclaration of an item whose name IsPlainName, which needs no check.
void AppendPlainHostDeclaration(std::u16string& text, const HostTypeShape& shape, std::u16string_view itemName,
                                bool isArray);

// What AppendPlainHostDeclaration writes before and after the name: the head with the
// reserved-word prefix of the name, and the suffix; so that a caller can write the parts
// where they go without a buffer between. Throws its fault of an undefined type.
struct PlainDeclarationParts {
  std::u16string_view head;
  std::u16string_view prefix;
  std::u16string_view suffix;
};
PlainDeclarationParts PlainHostDeclaration(const HostTypeShape& shape, std::u16string_view itemName, bool isArray);

// The host declaration: host type, a blank, the safe identifier of itemName, and "[]"
// when isArray. Throws ZRWebServicesDescFault ("Unsupported data type", "SOAP-ENC:Server",
// "Schema Error") for types that cannot be expressed, among them encoded arrays whose
// items are arrays more than kMaxTypeChainLinks deep.
std::u16string HostDeclaration(const WsdlDefinitions& definitions, const QualifiedName& type,
                               std::u16string_view itemName, bool isArray);

}  // namespace kx::codegen
