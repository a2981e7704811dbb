// A global element declaration.
#pragma once

#include <string>

#include "schema/anonymous_types.h"
#include "xml/element_handler.h"

namespace kx {

// Its handler namespace is the target namespace of the declaring schema.
class SchemaElementDecl final : public ElementHandler, public AnonymousTypes {
 public:
  ElementHandler* CreateChild(const std::u16string& namespaceUri, std::u16string_view localName,
                              std::u16string_view qualifiedName, const AttributeMap& attributes,
                              const PrefixScope& prefixes) override;
  void ReadAttributes(const AttributeMap& attributes, const PrefixScope& prefixes) override;

  std::u16string name;
  std::u16string typeName;       // empty without `type`
  std::u16string typeNamespace;  // without `type`: the element's own namespace
};

}  // namespace kx
