// Reading of member elements: a name (with its type) or else a reference.
#include "schema/local_element_decl.h"

#include "schema/schema_reading.h"

namespace kx {

using namespace std::string_view_literals;

using namespace schema_reading;

namespace {

// The order of these names fixes the order of the structured binding in ReadAttributes.
constexpr std::array<std::u16string_view, 5> kAttributeNames = {u"name"sv, u"ref"sv, u"type"sv, u"minOccurs"sv,
                                                                u"maxOccurs"sv};

}  // namespace

ElementHandler* LocalElementDecl::CreateChild(const std::u16string& namespaceUri, std::u16string_view localName,
                                              std::u16string_view, const AttributeMap& attributes,
                                              const PrefixScope& prefixes) {
  // Every child goes to the anonymous type handling inherited from AnonymousTypes, whatever its
  // name.
  return CreateAnonymousType(namespaceUri, localName, attributes, prefixes);
}

void LocalElementDecl::ReadAttributes(const AttributeMap& attributes, const PrefixScope& prefixes) {
  // name is checked before ref, so when both are present the ref is ignored.
  const auto [found, ref, type, minimum, maximum] = FindAttributes(attributes, u"element"sv, kAttributeNames);
  if (found != nullptr) {
    name = *found;
    // A named element without type leaves typeName and typeNamespace empty.
    if (type != nullptr) {
      ResolvedNameRef resolved = ResolveRefOrRaise(
          *type, prefixes, FaultForm::Dropped, u"Unresolvable namespace for attribute 'type' on element: 'element'"sv);
      typeName = resolved.localName;
      typeNamespace = std::move(resolved.namespaceUri);
    }
  } else if (ref != nullptr) {
    // A reference takes the local part as its name and puts the namespace on the handler. typeName
    // stays empty even if type is also written.
    QualifiedName resolved = ResolveOrRaise(*ref, prefixes, FaultForm::Dropped,
                                            u"Unresolvable namespace for attribute 'ref' on element: 'element'"sv);
    isRef = true;
    name = std::move(resolved.localName);
    SetNamespace(std::move(resolved.namespaceUri));
  } else {
    RaiseFault(FaultForm::Dropped, u"Required attribute 'name' or 'ref' missing on element: 'element'."sv);
  }
  // An absent occurrence keeps the OccursText default of "1". A present one is stored exactly as
  // written, whichever branch ran above.
  if (minimum != nullptr) minOccurs = *minimum;
  if (maximum != nullptr) maxOccurs = *maximum;
}

}  // namespace kx
