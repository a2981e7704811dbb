// An element declared inside a model group, by name or by reference.
#pragma once

#include <string>

#include "schema/anonymous_types.h"
#include "schema/occurs_text.h"
#include "xml/element_handler.h"
#include "xml/qualified_name.h"

namespace kx {

// The handler namespace stays empty, except for a reference, where it is the namespace
// of the referenced element.
class LocalElementDecl final : public ElementHandler, public AnonymousTypes {
 public:
  ElementHandler* CreateChild(const std::u16string& namespaceUri, std::u16string_view localName,
                              std::u16string_view qualifiedName, const AttributeMap& attributes,
                              const PrefixScope& prefixes) override;
  void ReadAttributes(const AttributeMap& attributes, const PrefixScope& prefixes) override;

  std::u16string name;  // for a reference, the local part of `ref`
  bool isRef = false;
  std::u16string typeName;  // both empty without `type`, and always for a reference
  NamespaceRef typeNamespace;
  OccursText minOccurs;
  OccursText maxOccurs;
};

}  // namespace kx
