// Reading of global element declarations.
#include "schema/schema_element_decl.h"

#include "schema/schema_reading.h"

namespace kx {

using namespace schema_reading;

ElementHandler* SchemaElementDecl::CreateChild(const std::u16string& namespaceUri, std::u16string_view localName,
                                               std::u16string_view, const AttributeMap& attributes,
                                               const PrefixScope& prefixes) {
  return CreateAnonymousType(namespaceUri, localName, attributes, prefixes);
}

// Runs after SchemaRecord has set the handler namespace, which the no-type branch depends on.
void SchemaElementDecl::ReadAttributes(const AttributeMap& attributes, const PrefixScope& prefixes) {
  // Gives the values of `name` and `type` in that order, with null for each one that is absent.
  const auto [found, type] = FindAttributes<2>(attributes, u"element", {u"name", u"type"});
  if (found == nullptr) RaiseFault(FaultForm::Dropped, u"Required attribute 'name' missing on element: 'element'.");
  name = *found;
  if (type != nullptr) {
    // For example, "xs:string" gives typeName "string" and the URI bound to xs in scope. An
    // unbound prefix raises a dropped fault.
    QualifiedName resolved = ResolveOrRaise(*type, prefixes, FaultForm::Dropped,
                                            u"Unresolvable namespace for attribute 'type' on element: 'element'");
    typeName = std::move(resolved.localName);
    typeNamespace = std::move(resolved.namespaceUri);
  } else {
    // Without `type`, the local name is emptied and the namespace falls back to the declaring
    // schema's target namespace.
    typeName.clear();
    typeNamespace = GetNamespace();
  }
}

}  // namespace kx
