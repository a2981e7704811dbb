// Reading of attribute declarations, the array type attribute, and the inline types
// that elements and attributes may carry.
#include "schema/attribute_decl.h"

#include "schema/complex_type_decl.h"
#include "schema/schema_reading.h"

namespace kx {

using namespace schema_reading;

AnonymousTypes::AnonymousTypes() = default;
AnonymousTypes::~AnonymousTypes() = default;

ElementHandler* AnonymousTypes::CreateAnonymousType(const std::u16string& namespaceUri, std::u16string_view localName,
                                                    const AttributeMap& attributes, const PrefixScope& prefixes) {
  // Only children in an XML Schema namespace can be inline types; any other child gets null.
  if (!ns::IsXsd(namespaceUri)) return nullptr;
  if (localName == u"complexType") {
    // The record is appended before its attributes are read and is then returned, so that its own
    // children are read into it.
    ComplexTypeDecl* type = AppendRecord(FaultForm::Dropped, anonymousComplexTypes);
    type->ReadAttributes(attributes, prefixes);
    return type;
  }
  if (localName == u"simpleType") {
    SimpleTypeDecl* type = AppendRecord(FaultForm::Dropped, anonymousSimpleTypes);
    type->ReadAttributes(attributes, prefixes);
    return type;
  }
  return nullptr;
}

ElementHandler* AttributeDecl::CreateChild(const std::u16string& namespaceUri, std::u16string_view localName,
                                           std::u16string_view, const AttributeMap& attributes,
                                           const PrefixScope& prefixes) {
  // Inline types are the only children an attribute declaration takes.
  return CreateAnonymousType(namespaceUri, localName, attributes, prefixes);
}

void AttributeDecl::ReadAttributes(const AttributeMap& attributes, const PrefixScope& prefixes) {
  const auto [ref, found, type] = FindAttributes<3>(attributes, u"attribute", {u"ref", u"name", u"type"});
  // A ref takes precedence: name and type are then not read, and the name fields copy the
  // referenced name.
  if (ref != nullptr) {
    QualifiedName resolved = ResolveOrRaise(*ref, prefixes, FaultForm::Dropped,
                                            u"Unresolvable namespace for attribute 'ref' on element: 'attribute'");
    isRef = true;
    refName = std::move(resolved.localName);
    refNamespace = std::move(resolved.namespaceUri);
    name = refName;
    nameNamespace = refNamespace;
    return;
  }
  if (found != nullptr) {
    name = *found;
    // A declared name carries no namespace here.
    nameNamespace.clear();
  }
  if (type != nullptr) {
    ResolvedNameRef resolved = ResolveRefOrRaise(
        *type, prefixes, FaultForm::Dropped, u"Unresolvable namespace for attribute 'type' on element: 'Attribute'");
    typeName = resolved.localName;
    typeNamespace = std::move(resolved.namespaceUri);
  }
}

void ArrayTypeAttribute::ReadAttributes(const AttributeMap& attributes, const PrefixScope& prefixes) {
  // The base reading runs first, so the array type is added to an ordinary declaration.
  AttributeDecl::ReadAttributes(attributes, prefixes);
  // The qualified attribute's key is its namespace followed by its local name.
  const std::u16string* value = attributes.FindValue(ns::kWsdl, std::u16string_view(), u"arrayType");
  if (value == nullptr) return;
  QualifiedName resolved = ResolveOrRaise(*value, prefixes, FaultForm::Dropped,
                                          u"Unresolvable namespace for attribute 'arrayType' on element: 'attribute'");
  itemTypeNamespace = std::move(resolved.namespaceUri);
  std::u16string& item = resolved.localName;
  // The last '[' splits the item type from its brackets: "xsd:int[2,3]" gives item type "int",
  // bracketSuffix "[2,3]" and dimensions "2,3".
  const std::size_t open = item.rfind(u'[');
  if (open == std::u16string::npos) {
    itemTypeName = std::move(item);
    bracketSuffix.clear();
    dimensions.clear();
    return;
  }
  const std::size_t close = item.rfind(u']');
  bracketSuffix = item.substr(open);
  // At least one byte must lie between the brackets; "int[]" leaves dimensions as a single blank.
  if (close != std::u16string::npos && close >= open + 2) {
    dimensions = item.substr(open + 1, close - open - 1);
  } else {
    dimensions = u" ";
  }
  // Cutting at the '[' leaves only the item type name.
  item.resize(open);
  itemTypeName = std::move(item);
}

}  // namespace kx
