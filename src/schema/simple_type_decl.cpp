// Reading of simple types, their restriction and enumeration facets.
#include "schema/simple_type_decl.h"

#include <array>

#include "schema/schema_reading.h"

namespace kx {

using namespace schema_reading;

// `value` is required, so an enumeration without it fails the load as a dropped fault.
void EnumerationFacet::ReadAttributes(const AttributeMap& attributes, const PrefixScope&) {
  const std::u16string* found = FindAttribute(attributes, u"enumeration", u"value");
  if (found == nullptr) {
    RaiseFault(FaultForm::Dropped, u"Required attribute 'value' missing on element: 'enumeration'.");
  }
  value = *found;
}

ElementHandler* SimpleRestriction::CreateChild(const std::u16string& namespaceUri, std::u16string_view localName,
                                               std::u16string_view, const AttributeMap& attributes,
                                               const PrefixScope& prefixes) {
  // Only an XML Schema `enumeration` child gets a handler. Other facets and foreign elements get
  // null.
  if (!ns::IsXsd(namespaceUri) || localName != u"enumeration") return nullptr;
  // Set again for each enumeration child, so it reads "enumeration" once at least one has been
  // seen.
  facetKind = u"enumeration";
  // Facets are kept in document order. A failed allocation raises the dropped allocation fault
  // through AppendRecord.
  EnumerationFacet* facet = AppendRecord(FaultForm::Dropped, enumerations);
  facet->ReadAttributes(attributes, prefixes);
  return facet;
}

void SimpleRestriction::ReadAttributes(const AttributeMap& attributes, const PrefixScope& prefixes) {
  // Without `base`, baseName and baseNamespace keep whatever they held before.
  if (const std::u16string* base = FindAttribute(attributes, u"restriction", u"base")) {
    QualifiedName resolved = ResolveOrRaise(*base, prefixes, FaultForm::Dropped,
                                            u"Unresolvable namespace for attribute 'base' on element: 'restriction'");
    baseName = std::move(resolved.localName);
    baseNamespace = std::move(resolved.namespaceUri);
  }
}

bool SimpleRestriction::IsEnumerationBase(std::u16string_view baseLocalName) {
  // The comparison is exact and case-sensitive on the local name alone, with no namespace check.
  // For example, "dateTime" gives true and "int" gives false.
  static constexpr std::array<std::u16string_view, 7> kQuotedBases = {
      u"string", u"date", u"time", u"dateTime", u"base64", u"base64Binary", u"hexBinary"};
  for (const std::u16string_view name : kQuotedBases) {
    if (name == baseLocalName) return true;
  }
  return false;
}

ElementHandler* SimpleTypeDecl::CreateChild(const std::u16string& namespaceUri, std::u16string_view localName,
                                            std::u16string_view, const AttributeMap& attributes,
                                            const PrefixScope& prefixes) {
  // The restriction is a member, not a new record. A second `restriction` element reads its
  // attributes into the same object and returns the same handler.
  if (!ns::IsXsd(namespaceUri) || localName != u"restriction") return nullptr;
  restriction.ReadAttributes(attributes, prefixes);
  return &restriction;
}

// Both attributes are optional here. For global simple types, SchemaRecord has already required
// `name` before this call.
void SimpleTypeDecl::ReadAttributes(const AttributeMap& attributes, const PrefixScope& prefixes) {
  const auto [found, base] = FindAttributes<2>(attributes, u"simpleType", {u"name", u"base"});
  if (found != nullptr) name = *found;
  if (base != nullptr) {
    QualifiedName resolved = ResolveOrRaise(*base, prefixes, FaultForm::Dropped,
                                            u"Unresolvable namespace for attribute 'base' on element: 'simpleType'");
    baseName = std::move(resolved.localName);
    baseNamespace = std::move(resolved.namespaceUri);
  }
}

}  // namespace kx
