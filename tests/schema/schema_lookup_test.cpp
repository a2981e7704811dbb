// Lookups over the schema set and records, and the moves that combine sets and schemas.
#include <gtest/gtest.h>

#include <string>

#include "schema/schema_records.h"
#include "schema_test_support.h"

namespace kx::test {
namespace {

// Has no xmlns declarations of its own, so the xsd prefix must be bound by the text it is placed
// in.
std::string SchemaText(const char* targetNamespace, const char* declarations) {
  return std::string("<xsd:schema targetNamespace='") + targetNamespace + "'>" + declarations + "</xsd:schema>";
}

// Schemas are kept in namespace order, so urn:B is first although it was written second. Any miss
// (an unknown namespace, an empty one, or one differing only in case) returns that first schema,
// while an empty set returns null.
TEST(SchemaLookupTest, FindSchemaFallsBackToTheFirstSchemaInNamespaceOrder) {
  TypesRoot root;
  Parse(root, InTypes(SchemaText("urn:C", "") + SchemaText("urn:B", "")));
  const SchemaSet& set = root.types.Schemas();
  struct Case {
    const char16_t* asked;
    const char* found;
  };
  const Case cases[] = {
      {u"urn:C", "urn:C"}, {u"urn:B", "urn:B"}, {u"urn:A", "urn:B"}, {u"", "urn:B"}, {u"URN:C", "urn:B"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(U8(c.asked));
    const SchemaRecord* schema = set.FindSchema(c.asked);
    ASSERT_NE(schema, nullptr);
    EXPECT_EQ(U8(schema->targetNamespace), c.found);
  }
  EXPECT_EQ(SchemaSet().FindSchema(u"urn:B"), nullptr);
}

// Elements and complex types are looked up separately, so one name can be both. The element lookup
// also checks the element's own namespace and compares names case-sensitively.
TEST(SchemaLookupTest, FindElementInNamespaceRequiresTheElementsOwnNamespace) {
  TypesRoot root;
  Parse(root, OneSchema("<xsd:element name='E' type='xsd:int'/><xsd:complexType name='E'/>"));
  const SchemaRecord& schema = *root.types.Schemas().FindSchema(u"urn:t");
  EXPECT_NE(schema.FindElementInNamespace(u"E", u"urn:t"), nullptr);
  EXPECT_EQ(schema.FindElementInNamespace(u"E", u"urn:other"), nullptr);
  EXPECT_EQ(schema.FindElementInNamespace(u"e", u"urn:t"), nullptr);
  EXPECT_NE(schema.FindComplexType(u"E"), nullptr);
  EXPECT_EQ(schema.FindSimpleType(u"E"), nullptr);
}

// Names are sorted, so Alpha comes before Zeta. Alpha is listed although its base is xsd:int, so
// the list follows the presence of enumeration values, not the base type.
TEST(SchemaLookupTest, EnumerationTypeNamesInNameOrder) {
  TypesRoot root;
  Parse(root, OneSchema("<xsd:simpleType name='Zeta'><xsd:restriction base='xsd:string'>"
                        "<xsd:enumeration value='z'/></xsd:restriction></xsd:simpleType>"
                        "<xsd:simpleType name='Plain'><xsd:restriction base='xsd:string'/></xsd:simpleType>"
                        "<xsd:simpleType name='Alpha'><xsd:restriction base='xsd:int'>"
                        "<xsd:enumeration value='1'/></xsd:restriction></xsd:simpleType>"));
  const SchemaRecord& schema = *root.types.Schemas().FindSchema(u"urn:t");
  EXPECT_EQ(schema.EnumerationTypeNames(), (std::vector<std::u16string>{u"Alpha", u"Zeta"}));
  // A restriction with no enumeration values does not count as an enumeration.
  EXPECT_FALSE(schema.FindSimpleType(u"Plain")->IsEnumeration());
}

// Matching is exact and case-sensitive: "String" and the empty name are rejected.
TEST(SchemaLookupTest, EnumerationBaseSet) {
  for (const char16_t* name : {u"string", u"date", u"time", u"dateTime", u"base64", u"base64Binary", u"hexBinary"}) {
    EXPECT_TRUE(SimpleRestriction::IsEnumerationBase(name)) << U8(name);
  }
  for (const char16_t* name : {u"int", u"String", u"", u"token"}) {
    EXPECT_FALSE(SimpleRestriction::IsEnumerationBase(name)) << U8(name);
  }
}

// AdoptSchemas moves whole records only for namespaces the target lacks. A namespace both sets
// hold is left in the source untouched, and its contents are not merged.
TEST(SchemaLookupTest, AdoptSchemasMovesOnlyNewNamespaces) {
  TypesRoot first;
  Parse(first, InTypes(SchemaText("urn:a", "<xsd:complexType name='Mine'/>")));
  TypesRoot second;
  Parse(second, InTypes(SchemaText("urn:a", "<xsd:complexType name='Theirs'/>") +
                        SchemaText("urn:b", "<xsd:complexType name='New'/>")));
  SchemaSet& target = first.types.Schemas();
  SchemaSet& source = second.types.Schemas();
  const SchemaRecord* moved = source.schemas.at(u"urn:b").get();
  target.AdoptSchemas(source);
  ASSERT_EQ(target.schemas.size(), 2u);
  EXPECT_NE(target.schemas.at(u"urn:a")->FindComplexType(u"Mine"), nullptr);
  EXPECT_EQ(target.schemas.at(u"urn:a")->FindComplexType(u"Theirs"), nullptr);
  // The record object itself is moved, not copied, so the pointer is unchanged.
  EXPECT_EQ(target.schemas.at(u"urn:b").get(), moved);
  ASSERT_EQ(source.schemas.size(), 1u);
  EXPECT_NE(source.schemas.at(u"urn:a")->FindComplexType(u"Theirs"), nullptr);
}

// Declarations are taken from every schema of the loaded set into one target record. A name the
// target already has stays in the source, and the target keeps its own.
TEST(SchemaLookupTest, MergeDeclarationsTakesOverOnlyNamesNotYetPresent) {
  TypesRoot including;
  Parse(including, OneSchema("<xsd:complexType name='Shared'><xsd:sequence><xsd:element name='mine'/>"
                             "</xsd:sequence></xsd:complexType><xsd:element name='Kept' type='xsd:int'/>"));
  TypesRoot loaded;
  Parse(loaded, InTypes(SchemaText("urn:z", "<xsd:simpleType name='Last'/><xsd:element name='Kept'/>") +
                        SchemaText("urn:a",
                                   "<xsd:complexType name='Shared'/><xsd:complexType name='Extra'/>"
                                   "<xsd:element name='Fresh'/>")));
  SchemaRecord& target = *including.types.Schemas().schemas.at(u"urn:t");
  const ComplexTypeDecl* extra = loaded.types.Schemas().schemas.at(u"urn:a")->FindComplexType(u"Extra");
  target.MergeDeclarations(loaded.types.Schemas());

  // The merged declaration is the same object, moved out of the loaded schema.
  EXPECT_EQ(target.FindComplexType(u"Extra"), extra);
  EXPECT_EQ(U8(target.FindComplexType(u"Shared")->group.elements.at(0)->name), "mine");
  EXPECT_EQ(U8(target.FindElement(u"Kept")->typeName), "int");
  ASSERT_NE(target.FindElement(u"Fresh"), nullptr);
  // A merged declaration keeps the namespace of the schema that declared it.
  EXPECT_EQ(U8(target.FindElement(u"Fresh")->GetNamespace()), "urn:a");
  EXPECT_NE(target.FindSimpleType(u"Last"), nullptr);

  // What remains in the loaded set is exactly what was refused: Shared in urn:a and Kept in urn:z.
  // Extra, Fresh and Last have been removed from it.
  const auto& left = loaded.types.Schemas().schemas;
  EXPECT_EQ(left.at(u"urn:a")->complexTypes.size(), 1u);
  EXPECT_NE(left.at(u"urn:a")->FindComplexType(u"Shared"), nullptr);
  EXPECT_EQ(left.at(u"urn:a")->elements.size(), 0u);
  EXPECT_NE(left.at(u"urn:z")->FindElement(u"Kept"), nullptr);
  EXPECT_EQ(left.at(u"urn:z")->simpleTypes.size(), 0u);
}

}  // namespace
}  // namespace kx::test
