// Thousands of schema elements under a definitions element with thousands of
// declarations: every schema record keeps the scope of its start tag without a copy, and
// the type-prefix map is built from the shared scopes.
#include <gtest/gtest.h>

#include <string>

#include "base/utf8.h"
#include "codegen/host_types.h"
#include "schema/schema_record.h"
#include "schema/schema_set.h"
#include "wsdl/wsdl_definitions.h"
#include "wsdl/wsdl_model.h"
#include "wsdl_reading_support.h"

namespace kx {
namespace {

// The definitions element declares prefixes p0 up to p9999. Adding the default WSDL namespace and
// xsd gives 10000 + 2 = 10002 URIs before any schema adds its own.
constexpr int kRootPrefixes = 10000;
// Each schema n gets the target namespace urn:schema:n, so all 2000 keys in the schema set are
// distinct.
constexpr int kSchemas = 2000;

// Builds the namespace of schema n, e.g. 7 gives "urn:schema:7". The writer and the lookups both
// use it, so their keys agree.
std::string SchemaNamespace(int n) { return "urn:schema:" + std::to_string(n); }

// The schemas are empty; with ownPrefix each declares a prefix for its own namespace.
std::string Description(bool ownPrefix) {
  std::string text =
      "<definitions xmlns='http://schemas.xmlsoap.org/wsdl/' xmlns:xsd='http://www.w3.org/2001/XMLSchema'";
  // Prefix pN is bound to urn:pN. The second test relies on this to check that a root prefix is
  // visible from each schema.
  for (int n = 0; n < kRootPrefixes; ++n) text += " xmlns:p" + std::to_string(n) + "='urn:p" + std::to_string(n) + "'";
  text += "><types>";
  for (int n = 0; n < kSchemas; ++n) {
    text += "<xsd:schema targetNamespace='" + SchemaNamespace(n) + "'";
    // Binding sN on the schema's own start tag gives that schema a scope of its own. The root
    // declarations then sit in that scope's parent.
    if (ownPrefix) text += " xmlns:s" + std::to_string(n) + "='" + SchemaNamespace(n) + "'";
    text += "/>";
  }
  return text + "</types></definitions>";
}

// Widens each char to one char16_t. This gives the right UTF-16 only for ASCII text, which covers
// every name generated here.
std::u16string U16(const std::string& text) { return std::u16string(text.begin(), text.end()); }

TEST(SchemaPrefixSharingTest, SchemasWithoutDeclarationsShareOneScope) {
  const auto model = test::ReadModel(Description(false));
  const auto& schemas = model->Definitions().Types().Schemas().schemas;
  ASSERT_EQ(schemas.size(), std::size_t{kSchemas});
  // The schema set is ordered by target namespace, so begin() picks the smallest key. Since all
  // schemas are expected to share one scope, any schema would serve as the reference.
  const PrefixScope& first = schemas.begin()->second->prefixes;
  for (const auto& [targetNamespace, schema] : schemas) {
    ASSERT_EQ(schema->prefixes.Identity(), first.Identity()) << "schema " << EncodeUtf8(targetNamespace);
  }
  // Find returns null for an unbound prefix, so each lookup is asserted non-null before it is
  // dereferenced.
  ASSERT_NE(first.Find(u"p0"), nullptr);
  EXPECT_EQ(*first.Find(u"p0"), u"urn:p0");
  ASSERT_NE(first.Find(u"p9999"), nullptr);
  EXPECT_EQ(*first.Find(u"p9999"), u"urn:p9999");

  WsdlDefinitions& definitions = model->Definitions();
  // The map is copied before BuildTypePrefixMap runs so it can be compared afterwards.
  const UriPrefixMap before = definitions.PrefixesByUri();
  EXPECT_EQ(before.size(), std::size_t{kRootPrefixes} + 2);
  codegen::BuildTypePrefixMap(definitions);
  // The schemas bind nothing the definitions element does not.
  EXPECT_EQ(definitions.PrefixesByUri(), before);
}

TEST(SchemaPrefixSharingTest, SchemasWithDeclarationsShareWhatTheyInherit) {
  const auto model = test::ReadModel(Description(true));
  const auto& schemas = model->Definitions().Types().Schemas().schemas;
  ASSERT_EQ(schemas.size(), std::size_t{kSchemas});
  // The parent is taken by value. Sharing is then checked through Identity rather than by
  // comparing contents.
  const PrefixScope inherited = schemas.begin()->second->prefixes.Parent();
  for (int n = 0; n < kSchemas; ++n) {
    const auto found = schemas.find(U16(SchemaNamespace(n)));
    ASSERT_NE(found, schemas.end());
    const PrefixScope& scope = found->second->prefixes;
    ASSERT_EQ(scope.Parent().Identity(), inherited.Identity()) << "schema " << n;
    const std::u16string* own = scope.Find(U16("s" + std::to_string(n)));
    ASSERT_NE(own, nullptr);
    ASSERT_EQ(*own, U16(SchemaNamespace(n)));
    // n * 5 runs from 0 to 9995 across the schemas, so the lookups reach the whole range of root
    // declarations through each parent. For example, schema 3 finds p15 bound to urn:p15.
    const std::u16string* root = scope.Find(U16("p" + std::to_string(n * 5)));
    ASSERT_NE(root, nullptr);
    ASSERT_EQ(*root, U16("urn:p" + std::to_string(n * 5)));
  }

  WsdlDefinitions& definitions = model->Definitions();
  codegen::BuildTypePrefixMap(definitions);
  const UriPrefixMap& byUri = definitions.PrefixesByUri();
  // Each own prefix adds one URI: 10000 + 2 + 2000 = 12002 entries.
  EXPECT_EQ(byUri.size(), std::size_t{kRootPrefixes} + 2 + kSchemas);
  for (int n = 0; n < kSchemas; ++n) {
    const auto found = byUri.find(U16(SchemaNamespace(n)));
    ASSERT_NE(found, byUri.end());
    ASSERT_EQ(found->second, U16("s" + std::to_string(n)));
  }
  // The root bindings survive the rebuild unchanged.
  EXPECT_EQ(byUri.at(u"urn:p42"), u"p42");
}

}  // namespace
}  // namespace kx
