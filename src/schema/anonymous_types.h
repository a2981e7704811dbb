// The anonymous complex and simple types that elements and attributes may carry inline.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "schema/record_list.h"
#include "schema/simple_type_decl.h"
#include "xml/element_handler.h"

namespace kx {

class ComplexTypeDecl;

// Mixed into the records that own inline type definitions; the destructor lives where
// ComplexTypeDecl is complete.
class AnonymousTypes {
 public:
  AnonymousTypes();
  ~AnonymousTypes();
  AnonymousTypes(const AnonymousTypes&) = delete;
  AnonymousTypes& operator=(const AnonymousTypes&) = delete;

  RecordList<ComplexTypeDecl> anonymousComplexTypes;
  RecordList<SimpleTypeDecl> anonymousSimpleTypes;

 protected:
  // The handler for a `complexType` or `simpleType` child in an XML Schema namespace,
  // appended to the matching list; null for anything else.
  ElementHandler* CreateAnonymousType(const std::u16string& namespaceUri, std::u16string_view localName,
                                      const AttributeMap& attributes, const PrefixScope& prefixes);
};

}  // namespace kx
