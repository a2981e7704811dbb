// Attribute declarations, and the SOAP-encoded array type attribute of a derivation.
#pragma once

#include <string>

#include "schema/anonymous_types.h"
#include "xml/element_handler.h"
#include "xml/qualified_name.h"

namespace kx {

class AttributeDecl : public ElementHandler, public AnonymousTypes {
 public:
  ElementHandler* CreateChild(const std::u16string& namespaceUri, std::u16string_view localName,
                              std::u16string_view qualifiedName, const AttributeMap& attributes,
                              const PrefixScope& prefixes) override;
  void ReadAttributes(const AttributeMap& attributes, const PrefixScope& prefixes) override;

  bool isRef = false;
  std::u16string refName;
  std::u16string refNamespace;
  std::u16string name;           // for a reference: refName
  std::u16string nameNamespace;  // for a reference: refNamespace; else empty
  std::u16string typeName;
  NamespaceRef typeNamespace;
};

// The attribute that refers to the SOAP-encoding arrayType; its qualified `arrayType`
// attribute (in the WSDL namespace) names the item type and the dimensions.
class ArrayTypeAttribute final : public AttributeDecl {
 public:
  void ReadAttributes(const AttributeMap& attributes, const PrefixScope& prefixes) override;

  std::u16string itemTypeNamespace;
  std::u16string itemTypeName;   // "string" for xsd:string[], "Row[]" for tns:Row[][]
  std::u16string bracketSuffix;  // from the last "[" to the end
  std::u16string dimensions;     // between the last "[" and "]"; " " for "[]"
};

}  // namespace kx
