// Reading of member elements: a name (with its type) or else a reference.
#include "schema/local_element_decl.h"

#include "schema/schema_reading.h"

namespace kx {

using namespace schema_reading;

ElementHandler* LocalElementDecl::CreateChild(const std::u16string& namespaceUri, const std::u16string& localName,
                                              const std::u16string&, const AttributeMap& attributes,
                                              const PrefixMap& prefixes) {
  return CreateAnonymousType(namespaceUri, localName, attributes, prefixes);
}

void LocalElementDecl::ReadAttributes(const AttributeMap& attributes, const PrefixMap& prefixes) {
  if (const std::u16string* found = FindAttribute(attributes, u"element", u"name")) {
    name = *found;
    if (const std::u16string* type = FindAttribute(attributes, u"element", u"type")) {
      QualifiedName resolved = Resolve(*type, prefixes, u"Unresolvable namespace for attribute 'type' on element: 'element'");
      typeName = std::move(resolved.localName);
      typeNamespace = std::move(resolved.namespaceUri);
    }
  } else if (const std::u16string* ref = FindAttribute(attributes, u"element", u"ref")) {
    QualifiedName resolved = Resolve(*ref, prefixes, u"Unresolvable namespace for attribute 'ref' on element: 'element'");
    isRef = true;
    name = std::move(resolved.localName);
    SetNamespace(std::move(resolved.namespaceUri));
  } else {
    Fail(u"Required attribute 'name' or 'ref' missing on element: 'element'.");
  }
  if (const std::u16string* found = FindAttribute(attributes, u"element", u"minOccurs")) minOccurs = *found;
  if (const std::u16string* found = FindAttribute(attributes, u"element", u"maxOccurs")) maxOccurs = *found;
}

}  // namespace kx
