// Reading of wildcards: every attribute is kept as written.
#include "schema/any_decl.h"

#include "schema/schema_reading.h"

namespace kx {

using namespace schema_reading;

void AnyDecl::ReadAttributes(const AttributeMap& attributes, const PrefixMap&) {
  if (const std::u16string* found = FindAttribute(attributes, u"any", u"id")) id = *found;
  if (const std::u16string* found = FindAttribute(attributes, u"any", u"namespace")) namespaceAttribute = *found;
  if (const std::u16string* found = FindAttribute(attributes, u"any", u"minOccurs")) minOccurs = *found;
  if (const std::u16string* found = FindAttribute(attributes, u"any", u"maxOccurs")) maxOccurs = *found;
  if (const std::u16string* found = FindAttribute(attributes, u"any", u"processContents")) processContents = *found;
}

}  // namespace kx
