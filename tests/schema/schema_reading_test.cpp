// Reading schemas into the model: which elements become which records, what their
// attributes give, and how repeated names and repeated schemas combine.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "schema/schema_records.h"
#include "schema_test_support.h"

namespace kx::test {
namespace {

// Records a failure unless there is exactly one schema, then returns the first in namespace order.
const SchemaRecord& OnlySchema(const TypesRoot& root) {
  EXPECT_EQ(root.types.Schemas().schemas.size(), 1u);
  return *root.types.Schemas().schemas.begin()->second;
}

struct NamespaceCase {
  const char* label;
  const char* xsdUri;
};

// Each of the three XML Schema namespace URIs gives the same records. The schema's own namespace
// is the URI used, and prefixed type names resolve to it.
TEST(SchemaReadingTest, EveryXmlSchemaNamespaceReadsAlike) {
  const NamespaceCase cases[] = {
      {"2001", "http://www.w3.org/2001/XMLSchema"},
      {"1999", "http://www.w3.org/1999/XMLSchema"},
      {"2000/10", "http://www.w3.org/2000/10/XMLSchema"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const std::string document = std::string("<types xmlns:s='") + c.xsdUri +
                                 "' xmlns:tns='urn:t'>"
                                 "<s:schema targetNamespace='urn:t' elementFormDefault='qualified'>"
                                 " <s:complexType name='Point'><s:sequence>"
                                 "  <s:element name='x' type='s:int' minOccurs='0' maxOccurs='unbounded'/>"
                                 "  <s:any id='w' namespace='##other' processContents='lax' minOccurs='0'/>"
                                 " </s:sequence><s:attribute name='unit' type='s:string'/></s:complexType>"
                                 " <s:element name='Where' type='tns:Point'/>"
                                 " <s:simpleType name='Color'><s:restriction base='s:string'>"
                                 "  <s:enumeration value='red'/><s:enumeration value='blue'/>"
                                 " </s:restriction></s:simpleType>"
                                 "</s:schema></types>";
    TypesRoot root;
    Parse(root, document);
    const SchemaRecord& schema = OnlySchema(root);
    // The record's namespace is the XML Schema URI, while its target namespace is kept separately.
    EXPECT_EQ(U8(schema.GetNamespace()), c.xsdUri);
    EXPECT_EQ(U8(schema.targetNamespace), "urn:t");
    EXPECT_TRUE(schema.IsElementFormQualified());
    ASSERT_NE(schema.prefixes.Find(u"tns"), nullptr);
    EXPECT_EQ(*schema.prefixes.Find(u"tns"), u"urn:t");

    const ComplexTypeDecl* point = schema.FindComplexType(u"Point");
    ASSERT_NE(point, nullptr);
    EXPECT_EQ(U8(point->GetNamespace()), "urn:t");
    ASSERT_EQ(point->group.elements.size(), 1u);
    const LocalElementDecl& x = *point->group.elements[0];
    EXPECT_EQ(U8(x.name), "x");
    EXPECT_EQ(U8(x.typeName), "int");
    EXPECT_EQ(U8(x.typeNamespace), c.xsdUri);
    EXPECT_EQ(U8(x.minOccurs), "0");
    EXPECT_EQ(U8(x.maxOccurs), "unbounded");
    // A local element's own namespace stays empty even though elementFormDefault is qualified;
    // qualification is reported only through IsElementFormQualified.
    EXPECT_EQ(U8(x.GetNamespace()), "");
    ASSERT_EQ(point->group.anys.size(), 1u);
    const AnyDecl& any = *point->group.anys[0];
    EXPECT_EQ(U8(any.id), "w");
    EXPECT_EQ(U8(any.namespaceAttribute), "##other");
    EXPECT_EQ(U8(any.processContents), "lax");
    EXPECT_EQ(U8(any.minOccurs), "0");
    // maxOccurs was not given and reads as "1".
    EXPECT_EQ(U8(any.maxOccurs), "1");
    ASSERT_EQ(point->attributes.size(), 1u);
    EXPECT_EQ(U8(point->attributes[0]->name), "unit");
    // Type names are stored without their prefix; the prefix only supplies the type namespace.
    EXPECT_EQ(U8(point->attributes[0]->typeName), "string");

    const SchemaElementDecl* where = schema.FindElement(u"Where");
    ASSERT_NE(where, nullptr);
    EXPECT_EQ(U8(where->GetNamespace()), "urn:t");
    EXPECT_EQ(U8(where->typeName), "Point");
    EXPECT_EQ(U8(where->typeNamespace), "urn:t");

    const SimpleTypeDecl* color = schema.FindSimpleType(u"Color");
    ASSERT_NE(color, nullptr);
    EXPECT_TRUE(color->IsEnumeration());
    EXPECT_EQ(U8(color->restriction.baseName), "string");
    ASSERT_EQ(color->restriction.enumerations.size(), 2u);
    EXPECT_EQ(U8(color->restriction.enumerations[1]->value), "blue");
    EXPECT_EQ(schema.EnumerationTypeNames(), std::vector<std::u16string>{u"Color"});
  }
}

TEST(SchemaReadingTest, AttributeKeysAreTriedIn2001Then1999Then2000Order) {
  // A 1999 element whose qualified attribute carries the key that an unqualified name
  // attribute of a 2001 element would have: the 2001 key is tried first and wins.
  TypesRoot root;
  Parse(root,
        "<types xmlns:s='http://www.w3.org/1999/XMLSchema' xmlns:n='http://www.w3.org/2001/XMLSchema'>"
        "<s:schema targetNamespace='urn:t'>"
        "<s:element name='plain' type='s:int'/>"
        "<s:element name='shadowed' n:elementname='winner'/>"
        "</s:schema></types>");
  const SchemaRecord& schema = OnlySchema(root);
  EXPECT_NE(schema.FindElement(u"plain"), nullptr);
  // The element is named from the 2001-keyed attribute, so 'winner' is found and 'shadowed' is
  // not.
  EXPECT_NE(schema.FindElement(u"winner"), nullptr);
  EXPECT_EQ(schema.FindElement(u"shadowed"), nullptr);
}

// A later schema with the same target namespace adds its declarations to the first record. A
// different namespace gets a record of its own.
TEST(SchemaReadingTest, SecondSchemaOfTheSameNamespaceAddsToTheFirst) {
  TypesRoot root;
  Parse(root, InTypes("<xsd:schema targetNamespace='urn:t'><xsd:complexType name='A'/></xsd:schema>"
                      "<xsd:schema targetNamespace='urn:t' elementFormDefault='qualified'>"
                      " <xsd:complexType name='B'/></xsd:schema>"
                      "<xsd:schema targetNamespace='urn:other'><xsd:complexType name='C'/></xsd:schema>"));
  const auto& schemas = root.types.Schemas().schemas;
  ASSERT_EQ(schemas.size(), 2u);
  const SchemaRecord& t = *schemas.at(u"urn:t");
  EXPECT_NE(t.FindComplexType(u"A"), nullptr);
  EXPECT_NE(t.FindComplexType(u"B"), nullptr);
  EXPECT_EQ(t.FindComplexType(u"C"), nullptr);
  // The second schema's elementFormDefault is ignored; the first schema's setting stays.
  EXPECT_FALSE(t.IsElementFormQualified());
  EXPECT_NE(schemas.at(u"urn:other")->FindComplexType(u"C"), nullptr);
}

// For complex types, elements and simple types alike, a later global declaration of a name already
// seen is dropped.
TEST(SchemaReadingTest, FirstGlobalDeclarationOfANameStays) {
  TypesRoot root;
  Parse(root, OneSchema("<xsd:complexType name='T'><xsd:sequence><xsd:element name='first'/></xsd:sequence>"
                        "</xsd:complexType>"
                        "<xsd:complexType name='T'><xsd:sequence><xsd:element name='second'/></xsd:sequence>"
                        "</xsd:complexType>"
                        "<xsd:element name='E' type='xsd:int'/><xsd:element name='E' type='xsd:string'/>"
                        "<xsd:simpleType name='S' base='xsd:int'/><xsd:simpleType name='S' base='xsd:string'/>"));
  const SchemaRecord& schema = OnlySchema(root);
  EXPECT_EQ(schema.complexTypes.size(), 1u);
  EXPECT_EQ(U8(schema.FindComplexType(u"T")->group.elements[0]->name), "first");
  EXPECT_EQ(U8(schema.FindElement(u"E")->typeName), "int");
  // A base attribute placed directly on simpleType is read into baseName.
  EXPECT_EQ(U8(schema.FindSimpleType(u"S")->baseName), "int");
}

// A group's own elements come first, in document order, then those of nested sequences
// depth-first. Elements give a, c, then b from the next level and d from the one below. Anys
// follow the same rule: p, r, then q.
TEST(SchemaReadingTest, OwnElementsFlattenBeforeThoseOfNestedSequences) {
  TypesRoot root;
  Parse(root, OneSchema("<xsd:complexType name='T'><xsd:sequence>"
                        " <xsd:element name='a'/><xsd:any id='p'/>"
                        " <xsd:sequence><xsd:element name='b'/><xsd:any id='q'/>"
                        "  <xsd:sequence><xsd:element name='d'/></xsd:sequence></xsd:sequence>"
                        " <xsd:element name='c'/><xsd:any id='r'/>"
                        "</xsd:sequence></xsd:complexType>"));
  const ModelGroup& group = OnlySchema(root).FindComplexType(u"T")->group;
  std::string names;
  for (const LocalElementDecl* element : group.FlattenElements()) names += U8(element->name);
  EXPECT_EQ(names, "acbd");
  std::string ids;
  for (const AnyDecl* any : group.FlattenAnys()) ids += U8(any->id);
  EXPECT_EQ(ids, "prq");
  // The cached list is handed out again.
  EXPECT_EQ(&group.FlattenElements(), &group.FlattenElements());
  // Four elements: every level is included, not just the top.
  EXPECT_EQ(group.FlattenElements().size(), 4u);
}

// A sequence, choice or all directly under the complex type fills its group. A choice or all
// nested inside a sequence adds nothing, even a sequence within that choice, which is why y is
// absent.
TEST(SchemaReadingTest, ModelGroupsFillTheTypesGroupButChoiceAndAllInsideAGroupAreSkipped) {
  struct Case {
    const char* label;
    const char* content;
    const char* flattened;
  };
  const Case cases[] = {
      {"choice in sequence",
       "<xsd:sequence><xsd:element name='a'/>"
       "<xsd:choice><xsd:element name='x'/><xsd:sequence><xsd:element name='y'/>"
       "</xsd:sequence></xsd:choice></xsd:sequence>",
       "a"},
      {"all in sequence", "<xsd:sequence><xsd:all><xsd:element name='x'/></xsd:all></xsd:sequence>", ""},
      {"choice directly", "<xsd:choice><xsd:element name='a'/><xsd:element name='b'/></xsd:choice>", "ab"},
      {"all directly", "<xsd:all><xsd:element name='a'/></xsd:all>", "a"},
      {"sequence then choice",
       "<xsd:sequence><xsd:element name='a'/></xsd:sequence>"
       "<xsd:choice><xsd:element name='b'/></xsd:choice>",
       "ab"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    TypesRoot root;
    Parse(root, OneSchema(std::string("<xsd:complexType name='T'>") + c.content + "</xsd:complexType>"));
    std::string names;
    for (const LocalElementDecl* element : OnlySchema(root).FindComplexType(u"T")->group.FlattenElements()) {
      names += U8(element->name);
    }
    EXPECT_EQ(names, c.flattened);
  }
}

// A name beats ref. A ref takes its local part as the name and its prefix's namespace as its own,
// and any type attribute is then ignored. An unprefixed type resolves through the default
// namespace. Occurrences default to "1".
TEST(SchemaReadingTest, LocalElementsByNameOrReference) {
  struct Case {
    const char* label;
    const char* attributes;
    const char* name;
    bool isRef;
    const char* ownNamespace;
    const char* typeName;
    const char* typeNamespace;
  };
  const Case cases[] = {
      {"named", "name='n' type='xsd:int'", "n", false, "", "int", "http://www.w3.org/2001/XMLSchema"},
      {"name wins over ref", "name='n' ref='tns:R'", "n", false, "", "", ""},
      {"reference", "ref='tns:Foo'", "Foo", true, "urn:t", "", ""},
      {"reference ignores type", "ref='tns:Foo' type='xsd:int'", "Foo", true, "urn:t", "", ""},
      {"default namespace", "xmlns='urn:d' name='n' type='T'", "n", false, "", "T", "urn:d"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    TypesRoot root;
    Parse(root, OneSchema(std::string("<xsd:complexType name='T'><xsd:sequence><xsd:element ") + c.attributes +
                          "/></xsd:sequence></xsd:complexType>"));
    const LocalElementDecl& element = *OnlySchema(root).FindComplexType(u"T")->group.elements.at(0);
    EXPECT_EQ(U8(element.name), c.name);
    EXPECT_EQ(element.isRef, c.isRef);
    EXPECT_EQ(U8(element.GetNamespace()), c.ownNamespace);
    EXPECT_EQ(U8(element.typeName), c.typeName);
    EXPECT_EQ(U8(element.typeNamespace), c.typeNamespace);
    EXPECT_EQ(U8(element.minOccurs), "1");
    EXPECT_EQ(U8(element.maxOccurs), "1");
  }
}

// A ref attribute takes its name and namespace from the ref, ignoring name and type. An attribute
// with nothing set is still kept, with every field empty. An inline simpleType goes into
// anonymousSimpleTypes.
TEST(SchemaReadingTest, AttributeDeclarations) {
  TypesRoot root;
  Parse(root, OneSchema("<xsd:complexType name='T'>"
                        "<xsd:attribute ref='tns:lang' name='ignored' type='xsd:int'/>"
                        "<xsd:attribute name='size' type='xsd:int'/>"
                        "<xsd:attribute/>"
                        "<xsd:attribute name='inline'><xsd:simpleType><xsd:restriction base='xsd:short'/>"
                        "</xsd:simpleType></xsd:attribute>"
                        "</xsd:complexType>"));
  const auto& attributes = OnlySchema(root).FindComplexType(u"T")->attributes;
  ASSERT_EQ(attributes.size(), 4u);
  const AttributeDecl& ref = *attributes[0];
  EXPECT_TRUE(ref.isRef);
  EXPECT_EQ(U8(ref.refName), "lang");
  EXPECT_EQ(U8(ref.refNamespace), "urn:t");
  EXPECT_EQ(U8(ref.name), "lang");
  EXPECT_EQ(U8(ref.nameNamespace), "urn:t");
  // The type attribute on the ref attribute was not read.
  EXPECT_EQ(U8(ref.typeName), "");
  const AttributeDecl& named = *attributes[1];
  EXPECT_FALSE(named.isRef);
  EXPECT_EQ(U8(named.name), "size");
  EXPECT_EQ(U8(named.nameNamespace), "");
  EXPECT_EQ(U8(named.typeName), "int");
  const AttributeDecl& bare = *attributes[2];
  EXPECT_FALSE(bare.isRef);
  EXPECT_TRUE(bare.name.empty() && bare.refName.empty() && bare.typeName.empty() && bare.typeNamespace.empty());
  ASSERT_EQ(attributes[3]->anonymousSimpleTypes.size(), 1u);
  EXPECT_EQ(U8(attributes[3]->anonymousSimpleTypes[0]->restriction.baseName), "short");
}

// With no type attribute, the type name is empty but the type namespace is the schema's target
// namespace. Nested anonymous types are kept, each with an empty name and namespace, and the
// annotation between them is skipped.
TEST(SchemaReadingTest, GlobalElementWithoutTypeTakesItsOwnNamespaceAndAnonymousTypes) {
  TypesRoot root;
  Parse(root, OneSchema("<xsd:element name='Req'>"
                        " <xsd:complexType><xsd:sequence><xsd:element name='id' type='xsd:int'/>"
                        " </xsd:sequence></xsd:complexType>"
                        " <xsd:annotation><xsd:documentation>skipped</xsd:documentation></xsd:annotation>"
                        " <xsd:simpleType><xsd:restriction base='xsd:string'/></xsd:simpleType>"
                        "</xsd:element>"));
  const SchemaElementDecl& element = *OnlySchema(root).FindElement(u"Req");
  EXPECT_EQ(U8(element.typeName), "");
  EXPECT_EQ(U8(element.typeNamespace), "urn:t");
  ASSERT_EQ(element.anonymousComplexTypes.size(), 1u);
  EXPECT_EQ(U8(element.anonymousComplexTypes[0]->name), "");
  EXPECT_EQ(U8(element.anonymousComplexTypes[0]->GetNamespace()), "");
  EXPECT_EQ(U8(element.anonymousComplexTypes[0]->group.elements.at(0)->name), "id");
  ASSERT_EQ(element.anonymousSimpleTypes.size(), 1u);
}

// A base attribute on complexType itself fills baseName apart from the derivation's own base. The
// derivation is "ext" or "res" as read, and "" with no content model.
TEST(SchemaReadingTest, ContentModelsAndTheirDerivations) {
  TypesRoot root;
  Parse(root, OneSchema("<xsd:complexType name='Ext' base='tns:Root'><xsd:complexContent>"
                        " <xsd:extension base='tns:Base'><xsd:sequence><xsd:element name='more'/></xsd:sequence>"
                        " <xsd:attribute name='flag'/></xsd:extension></xsd:complexContent></xsd:complexType>"
                        "<xsd:complexType name='Txt'><xsd:simpleContent><xsd:restriction base='xsd:string'/>"
                        "</xsd:simpleContent></xsd:complexType>"
                        "<xsd:complexType name='Plain'/>"));
  const SchemaRecord& schema = OnlySchema(root);
  const ComplexTypeDecl& ext = *schema.FindComplexType(u"Ext");
  EXPECT_EQ(U8(ext.baseName), "Root");
  EXPECT_TRUE(ext.hasContentModel);
  EXPECT_TRUE(ext.contentIsComplex);
  EXPECT_TRUE(ext.Content().IsExtension());
  EXPECT_EQ(U8(ext.Content().derivation), "ext");
  EXPECT_EQ(U8(ext.Content().Extension().baseName), "Base");
  EXPECT_EQ(U8(ext.Content().Extension().baseNamespace), "urn:t");
  EXPECT_EQ(ext.Content().Extension().group.elements.size(), 1u);
  EXPECT_EQ(ext.Content().Extension().attributes.size(), 1u);
  EXPECT_FALSE(ext.Content().Extension().hasArrayTypeRef);

  const ComplexTypeDecl& txt = *schema.FindComplexType(u"Txt");
  EXPECT_TRUE(txt.hasContentModel);
  EXPECT_FALSE(txt.contentIsComplex);
  EXPECT_EQ(U8(txt.Content().derivation), "res");
  EXPECT_FALSE(txt.Content().IsExtension());
  EXPECT_EQ(U8(txt.Content().Restriction().baseName), "string");

  const ComplexTypeDecl& plain = *schema.FindComplexType(u"Plain");
  EXPECT_FALSE(plain.hasContentModel);
  // A type with no content model still reports complex content.
  EXPECT_TRUE(plain.contentIsComplex);
  EXPECT_EQ(U8(plain.Content().derivation), "");
}

// The item name keeps all but the last bracket group, so Row[][] gives Row[] plus "[]". Dimensions
// are " " for "[]", "," for "[,]", "3" for "[3]", and "" without brackets. A ref in the SOAP
// encoding or WSDL SOAP namespace is held as the array attribute instead of in the attribute list;
// in another namespace it stays an ordinary attribute and the array fields are empty.
TEST(SchemaReadingTest, ArrayTypeValues) {
  struct Case {
    const char* label;
    const char* refPrefix;  // bound to the namespace of the referenced arrayType
    const char* value;
    bool usesArrayAttribute;
    const char* itemTypeNamespace;
    const char* itemTypeName;
    const char* bracketSuffix;
    const char* dimensions;
  };
  const Case cases[] = {
      {"one dimension", "enc", "xsd:string[]", true, "http://www.w3.org/2001/XMLSchema", "string", "[]", " "},
      {"two dimensions", "enc", "xsd:int[,]", true, "http://www.w3.org/2001/XMLSchema", "int", "[,]", ","},
      {"jagged", "enc", "tns:Row[][]", true, "urn:t", "Row[]", "[]", " "},
      {"sized", "enc", "tns:Row[3]", true, "urn:t", "Row", "[3]", "3"},
      {"no brackets", "enc", "tns:Row", true, "urn:t", "Row", "", ""},
      {"binding namespace", "soap", "xsd:string[]", true, "http://www.w3.org/2001/XMLSchema", "string", "[]", " "},
      {"other namespace", "tns", "xsd:string[]", false, "", "", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    TypesRoot root;
    Parse(root, OneSchema(std::string("<xsd:complexType name='A' "
                                      "xmlns:enc='http://schemas.xmlsoap.org/soap/encoding/' "
                                      "xmlns:soap='http://schemas.xmlsoap.org/wsdl/soap/' "
                                      "xmlns:wsdl='http://schemas.xmlsoap.org/wsdl/'>"
                                      "<xsd:complexContent><xsd:restriction base='enc:Array'>"
                                      "<xsd:attribute ref='") +
                          c.refPrefix + ":arrayType' wsdl:arrayType='" + c.value +
                          "'/></xsd:restriction></xsd:complexContent></xsd:complexType>"));
    const ContentDerivation& restriction = OnlySchema(root).FindComplexType(u"A")->Content().Restriction();
    EXPECT_EQ(U8(restriction.baseName), "Array");
    EXPECT_EQ(U8(restriction.baseNamespace), "http://schemas.xmlsoap.org/soap/encoding/");
    // The flag is set even when the ref's namespace is not an array one.
    EXPECT_TRUE(restriction.hasArrayTypeRef);
    EXPECT_EQ(restriction.attributes.size(), c.usesArrayAttribute ? 0u : 1u);
    const ArrayTypeAttribute& array = restriction.ArrayAttribute();
    EXPECT_EQ(U8(array.itemTypeNamespace), c.itemTypeNamespace);
    EXPECT_EQ(U8(array.itemTypeName), c.itemTypeName);
    EXPECT_EQ(U8(array.bracketSuffix), c.bracketSuffix);
    EXPECT_EQ(U8(array.dimensions), c.dimensions);
    if (c.usesArrayAttribute) EXPECT_EQ(U8(array.refName), "arrayType");
  }
}

// Each attribute read sets the flag anew, so a plain attribute after the arrayType ref clears it.
// The ref is still held as the array attribute and is kept out of the attribute list.
TEST(SchemaReadingTest, LastAttributeOfADerivationDecidesTheArrayTypeReferenceFlag) {
  TypesRoot root;
  Parse(root, OneSchema("<xsd:complexType name='A' xmlns:enc='http://schemas.xmlsoap.org/soap/encoding/'>"
                        "<xsd:complexContent><xsd:restriction base='enc:Array'>"
                        "<xsd:attribute ref='enc:arrayType'/><xsd:attribute name='plain'/>"
                        "</xsd:restriction></xsd:complexContent></xsd:complexType>"));
  const ContentDerivation& restriction = OnlySchema(root).FindComplexType(u"A")->Content().Restriction();
  EXPECT_FALSE(restriction.hasArrayTypeRef);
  ASSERT_EQ(restriction.attributes.size(), 1u);
  EXPECT_EQ(U8(restriction.attributes[0]->name), "plain");
  EXPECT_EQ(U8(restriction.ArrayAttribute().name), "arrayType");
}

// Dropped without error: annotation, a schema in another namespace, named group and
// attributeGroup, global attribute, and foreign elements both at top level and inside a sequence.
// A group reference adds nothing to the sequence.
TEST(SchemaReadingTest, UnknownConstructsAndForeignNamespacesAreSkipped) {
  TypesRoot root;
  Parse(root, InTypes("<xsd:annotation/><other:schema xmlns:other='urn:x' targetNamespace='urn:x'/>"
                      "<xsd:schema targetNamespace='urn:t'>"
                      " <xsd:group name='G'><xsd:sequence><xsd:element name='g'/></xsd:sequence></xsd:group>"
                      " <xsd:attributeGroup name='AG'/><xsd:attribute name='global'/>"
                      " <other:element xmlns:other='urn:x' name='Foreign'/>"
                      " <xsd:complexType name='T'><xsd:sequence>"
                      "  <other:element xmlns:other='urn:x' name='foreign'/><xsd:group ref='tns:G'/>"
                      " </xsd:sequence></xsd:complexType>"
                      "</xsd:schema>"));
  const SchemaRecord& schema = OnlySchema(root);
  EXPECT_EQ(schema.elements.size(), 0u);
  EXPECT_EQ(schema.complexTypes.size(), 1u);
  EXPECT_TRUE(schema.FindComplexType(u"T")->group.FlattenElements().empty());
}

// A document whose root is a schema, with no enclosing types element, gets a record keyed by its
// target namespace. The record also takes the location set on the types object.
TEST(SchemaReadingTest, StandAloneSchemaDocumentIsEnteredByItsNamespace) {
  TypesRoot root;
  root.types.SetLocation("dir/types.xsd");
  Parse(root,
        "<xsd:schema xmlns:xsd='http://www.w3.org/2001/XMLSchema' targetNamespace='urn:s'>"
        "<xsd:element name='E' type='xsd:int'/></xsd:schema>");
  const SchemaRecord& schema = OnlySchema(root);
  EXPECT_EQ(U8(schema.targetNamespace), "urn:s");
  EXPECT_EQ(U8(schema.GetNamespace()), "http://www.w3.org/2001/XMLSchema");
  EXPECT_EQ(schema.location, "dir/types.xsd");
  EXPECT_NE(schema.FindElement(u"E"), nullptr);
}

// A schema inside types also takes the document location given before parsing.
TEST(SchemaReadingTest, SchemaRecordsGetTheDocumentLocation) {
  TypesRoot root;
  root.types.SetLocation("http://host/service.wsdl");
  Parse(root, OneSchema(""));
  EXPECT_EQ(OnlySchema(root).location, "http://host/service.wsdl");
}

}  // namespace
}  // namespace kx::test
