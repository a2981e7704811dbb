/*
 * Finds parts in a message's two maps and turns a part into the XML type it stands for. Every
 * lookup goes through Accepted, so a part whose namespace fails PartNamespaceAccepted is treated
 * as absent. The type rules prefer the part's working type, fall back to its working element
 * resolved through the schema set, and answer empty rather than failing.
 */
#include "query/part_rules.h"

#include "schema/global_declaration.h"
#include "schema/type_queries.h"
#include "schema/type_rules.h"
#include "xml/namespaces.h"

namespace kx::query {

namespace {

// A part that passes the namespace test, from either map of its message.
const WsdlPart* Accepted(const WsdlMessage& message, const WsdlPart* part) {
  // Null in gives null out, so a raw map lookup can be passed straight in without a check.
  if (part == nullptr || !PartNamespaceAccepted(part->GetNamespace(), message.GetNamespace())) return nullptr;
  return part;
}

}  // namespace

bool PartNamespaceAccepted(std::u16string_view partNamespace, std::u16string_view messageNamespace) {
  // An exact match with the message's namespace counts, and so does any namespace that ns::IsXsd
  // or ns::IsSoapGroup recognises, whatever the message's namespace.
  return partNamespace == messageNamespace || ns::IsXsd(partNamespace) || ns::IsSoapGroup(partNamespace);
}

const WsdlPart* FindMessagePart(const WsdlMessage& message, std::u16string_view name) {
  return Accepted(message, message.FindPart(name));
}

const WsdlPart* FindOrderedPart(const WsdlMessage& message, const OrderingKey& key) {
  return Accepted(message, message.FindOrderedPart(key));
}

const WsdlPart* FindOrderedPart(const WsdlMessage& message, std::u16string_view key) {
  const std::optional<OrderingKey> parsed = OrderingKey::Parse(key);
  return parsed ? FindOrderedPart(message, *parsed) : nullptr;
}

std::optional<QualifiedName> ElementPartType(const SchemaSet& schemas, const QualifiedName& element) {
  if (element.localName.empty()) return std::nullopt;
  const SchemaElementDecl* declaration = ResolveGlobal(schemas, element, kElementByLocalName).element;
  if (declaration == nullptr) return std::nullopt;
  // A named type wins over any inline shape: an element declared with typeName Order answers Order
  // in its typeNamespace.
  if (!declaration->typeName.empty()) return QualifiedName{declaration->typeNamespace, declaration->typeName};
  ElementShapeResult shape = ElementShape(*declaration);
  // A shape without a name of its own is named after the element.
  if (shape.isStruct || shape.isArray) return QualifiedName{declaration->typeNamespace, declaration->name};
  if (shape.type.localName.empty()) return std::nullopt;
  return std::move(shape.type);
}

std::optional<QualifiedName> PartRecordType(const SchemaSet& schemas, const WsdlPart& part) {
  // The working type takes precedence even when the part also carries a working element; the
  // schema set is consulted only when the type's local name is empty.
  if (!part.Type().localName.empty()) return part.Type();
  return ElementPartType(schemas, part.Element());
}

std::optional<QualifiedName> PartType(const SchemaSet& schemas, const WsdlMessage& message,
                                      std::u16string_view partName) {
  const WsdlPart* part = FindMessagePart(message, partName);
  if (part == nullptr) return std::nullopt;
  return PartRecordType(schemas, *part);
}

std::optional<QualifiedName> OrderedPartType(const SchemaSet& schemas, const WsdlMessage& message,
                                             const OrderingKey& key) {
  const WsdlPart* part = FindOrderedPart(message, key);
  if (part == nullptr) return std::nullopt;
  return PartRecordType(schemas, *part);
}

std::optional<QualifiedName> DeclaredPartType(const WsdlMessage& message, std::u16string_view partName) {
  const WsdlPart* part = FindMessagePart(message, partName);
  if (part == nullptr) return std::nullopt;
  // The type attribute is preferred over the element attribute, both as written; a part with
  // neither answers empty.
  if (!part->DeclaredType().localName.empty()) return part->DeclaredType();
  if (!part->DeclaredElement().localName.empty()) return part->DeclaredElement();
  return std::nullopt;
}

std::optional<QualifiedName> ReturnPartType(const SchemaSet& schemas, const WsdlMessage& output) {
  // FirstPart is taken as is, without the namespace test that the other rules apply through
  // Accepted.
  const WsdlPart* first = output.FirstPart();
  if (first == nullptr) return std::nullopt;
  if (!first->Type().localName.empty()) return first->Type();
  // The element goes through HeaderElementType rather than ElementPartType, so the return type
  // follows the header-element rule.
  return HeaderElementType(schemas, first->Element());
}

}  // namespace kx::query
