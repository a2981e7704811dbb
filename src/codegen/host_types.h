// The mapping of XML types to host declarations ("long count", "tns__Address addr[]"),
// the naming of structure types, and the prefixes by which namespaces are known in the
// generated source.
#pragma once

#include <optional>
#include <string>
#include <string_view>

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

// The host declaration: host type, a blank, the safe identifier of itemName, and "[]"
// when isArray. Throws ZRWebServicesDescFault ("Unsupported data type", "SOAP-ENC:Server",
// "Schema Error") for types that cannot be expressed, among them encoded arrays whose
// items are arrays more than kMaxTypeChainLinks deep.
std::u16string HostDeclaration(const WsdlDefinitions& definitions, const QualifiedName& type,
                               std::u16string_view itemName, bool isArray);

}  // namespace kx::codegen
