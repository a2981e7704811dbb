// Reading of wildcards: every attribute is kept as written.
#include "schema/any_decl.h"

#include "schema/schema_reading.h"

namespace kx {

using namespace schema_reading;

void AnyDecl::ReadAttributes(const AttributeMap& attributes, const PrefixScope&) {
  // The pointers come back in the order the names are listed; a null pointer means the attribute
  // is absent, and the member then keeps its prior value.
  const auto [foundId, foundNamespace, minimum, maximum, process] =
      FindAttributes<5>(attributes, u"any", {u"id", u"namespace", u"minOccurs", u"maxOccurs", u"processContents"});
  if (foundId != nullptr) id = *foundId;
  if (foundNamespace != nullptr) namespaceAttribute = *foundNamespace;
  if (minimum != nullptr) minOccurs = *minimum;
  if (maximum != nullptr) maxOccurs = *maximum;
  if (process != nullptr) processContents = *process;
}

}  // namespace kx
