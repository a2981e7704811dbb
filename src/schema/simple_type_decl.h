// Simple types: the `simpleType` record, its restriction and the enumeration facets.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "xml/element_handler.h"

namespace kx {

class EnumerationFacet final : public ElementHandler {
 public:
  void ReadAttributes(const AttributeMap& attributes, const PrefixScope& prefixes) override;

  std::u16string value;
};

class SimpleRestriction final : public ElementHandler {
 public:
  ElementHandler* CreateChild(const std::u16string& namespaceUri, std::u16string_view localName,
                              std::u16string_view qualifiedName, const AttributeMap& attributes,
                              const PrefixScope& prefixes) override;
  void ReadAttributes(const AttributeMap& attributes, const PrefixScope& prefixes) override;

  // Whether the values of an enumeration over this base local name are written quoted:
  // "string", "date", "time", "dateTime", "base64", "base64Binary", "hexBinary". The set
  // is the same for every restriction, so it is shared rather than built per record.
  static bool IsEnumerationBase(std::u16string_view baseLocalName);

  std::u16string baseName;
  std::u16string baseNamespace;
  std::u16string facetKind;  // "enumeration" once an enumeration facet was seen
  std::vector<std::unique_ptr<EnumerationFacet>> enumerations;
};

class SimpleTypeDecl final : public ElementHandler {
 public:
  ElementHandler* CreateChild(const std::u16string& namespaceUri, std::u16string_view localName,
                              std::u16string_view qualifiedName, const AttributeMap& attributes,
                              const PrefixScope& prefixes) override;
  void ReadAttributes(const AttributeMap& attributes, const PrefixScope& prefixes) override;

  bool IsEnumeration() const { return restriction.facetKind == u"enumeration"; }

  std::u16string name;  // empty for an anonymous simple type
  std::u16string baseName;
  std::u16string baseNamespace;
  SimpleRestriction restriction;
};

}  // namespace kx
