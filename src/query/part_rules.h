// Message parts: finding one, and the XML type it stands for. The working copies of a
// part's element and type are what reading left of them (an element of named type has
// become that type; an unwrapped particle carries its own type); the declared ones are
// the attributes as written.
#pragma once

#include <optional>
#include <string_view>

#include "schema/schema_set.h"
#include "wsdl/wsdl_message.h"
#include "xml/qualified_name.h"

namespace kx::query {

// A part counts only when it carries its message's namespace, or an XML Schema, the SOAP
// encoding or the SOAP binding namespace.
bool PartNamespaceAccepted(std::u16string_view partNamespace, std::u16string_view messageNamespace);

// The part of that name in the parts map, or the entry of that ordering key (as text or
// as its fields) in the ordered parts; null when absent or when its namespace does not
// count.
const WsdlPart* FindMessagePart(const WsdlMessage& message, std::u16string_view name);
const WsdlPart* FindOrderedPart(const WsdlMessage& message, const OrderingKey& key);
const WsdlPart* FindOrderedPart(const WsdlMessage& message, std::u16string_view key);

// The type a global element stands for, for a part that names it: FindSchema on its
// namespace, the global element by local name alone, then its named type; without one,
// the element's own name (in the element's namespace) when it has a structure or array
// shape, else the type its shape gives. Empty when any step finds nothing.
std::optional<QualifiedName> ElementPartType(const SchemaSet& schemas, const QualifiedName& element);

// The working type when it has a local name, otherwise the working element's type.
std::optional<QualifiedName> PartRecordType(const SchemaSet& schemas, const WsdlPart& part);

// The part type rule: the part by name (FindMessagePart), then PartRecordType.
std::optional<QualifiedName> PartType(const SchemaSet& schemas, const WsdlMessage& message,
                                      std::u16string_view partName);
// The same for the ordered-parts entry of that key.
std::optional<QualifiedName> OrderedPartType(const SchemaSet& schemas, const WsdlMessage& message,
                                             const OrderingKey& key);

// The type or else the element as written in the part; no schema is consulted.
std::optional<QualifiedName> DeclaredPartType(const WsdlMessage& message, std::u16string_view partName);

// The type of the message's first part (for an unwrapped message the last particle): its
// working type when it has a local name, else the type of its working element as a
// header element (HeaderElementType) finds it. Empty when the resulting name is empty.
std::optional<QualifiedName> ReturnPartType(const SchemaSet& schemas, const WsdlMessage& output);

}  // namespace kx::query
