// What the writers of generated source share: the names of the host's export format,
// the look-ups they all make on the definitions and the schemas, the fault they raise
// for what cannot be written, and the message formatting of their faults.
#pragma once

#include <string>
#include <string_view>

#include "schema/type_queries.h"
#include "schema/type_rules.h"
#include "wsdl/wsdl_definitions.h"
#include "xml/namespaces.h"
#include "xml/qualified_name.h"

namespace kx::codegen {

// The first line of every exported source starts with this, then its name and suffix.
inline constexpr std::u16string_view kExportHeader = u"$KXExportHeader$";
inline constexpr std::u16string_view kProxySuffix = u".srx";
inline constexpr std::u16string_view kStructureSuffix = u".srs";

// The fault code of a name or type that cannot be written.
inline constexpr std::u16string_view kUnsupportedDataType = u"Unsupported data type";

inline const SchemaSet& SchemasOf(const WsdlDefinitions& definitions) { return definitions.Types().Schemas(); }

// The XML Schema group or the SOAP group: the namespaces of the built-in types.
inline bool IsBuiltInNamespace(std::u16string_view namespaceUri) {
  return ns::IsXsd(namespaceUri) || ns::IsSoapGroup(namespaceUri);
}

// The namespaces in which a type classifies as an array or a structure.
inline bool IsSoapOrShape(std::u16string_view namespaceUri) {
  return ns::IsSoapGroup(namespaceUri) || namespaceUri == ns::kShapeNamespace;
}

// The type's complex base is the array.
inline bool ClassifiesAsArray(const SchemaSet& schemas, const QualifiedName& type) {
  const TypeLookup kind = ComplexBaseTypeOf(schemas, type);
  return kind.found && kind.type.localName == kArrayTypeName;
}

// The prefix the map holds for a namespace, or empty.
const std::u16string& PrefixIn(const UriPrefixMap& prefixes, std::u16string_view namespaceUri);

// The message with %s replaced by the argument.
std::u16string FormatMessage(std::u16string_view message, std::u16string_view argument);

// No blank-separated word of a declaration holds a double quote or a unit below U+0020;
// otherwise the "Unsupported data type" fault names the first such word.
const std::u16string& CheckDeclaration(const std::u16string& declaration);

}  // namespace kx::codegen
