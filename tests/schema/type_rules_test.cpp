// The type rules over single declarations: particle counts, shapes of elements with
// anonymous types, member and attribute types with nested names.
#include <gtest/gtest.h>

#include <string>

#include "schema/schema_records.h"
#include "schema_test_support.h"

namespace kx::test {
namespace {

// Namespace URI that the expectations put in front of built-in type names such as int, string,
// short and byte.
constexpr char kXsd[] = "http://www.w3.org/2001/XMLSchema";
// Namespace the expectations give to the type of a top-level element whose anonymous type is a
// structure; in the ElementShape table the short form "E" expands into this namespace.
constexpr char kShape[] = "kx__dotnet__array__ns";

// Parses the declarations through OneSchema into root, then returns the schema recorded for urn:t
// without checking that it exists. The record lives inside root, so root must outlive the returned
// reference.
const SchemaRecord& Read(TypesRoot& root, const std::string& declarations) {
  Parse(root, OneSchema(declarations));
  return *root.types.Schemas().FindSchema(u"urn:t");
}

// Prints a qualified name as {namespace}local so that one string comparison checks both parts. An
// empty name prints as "{}", and a name without a namespace prints as, for example, "{}m".
std::string Text(const QualifiedName& name) { return "{" + U8(name.namespaceUri) + "}" + U8(name.localName); }

// The cases show how ParticleCount counts: nested sequences are flattened, wildcards and
// attributes are added, and the group under a complexContent extension is skipped. So the
// derivation case, which holds one element, expects 0.
TEST(SchemaTypeRulesTest, ParticleCountAddsFlattenedElementsWildcardsAndAttributes) {
  struct Case {
    const char* label;
    const char* content;
    std::size_t count;
  };
  // clang-format off
  const Case cases[] = {
      {"empty", "", 0},
      {"two elements", "<xsd:sequence><xsd:element name='a'/><xsd:element name='b'/></xsd:sequence>", 2},
      {"element, any, attribute", "<xsd:sequence><xsd:element name='a'/><xsd:any/></xsd:sequence>"
                                  "<xsd:attribute name='x'/>", 3},
      {"nested sequence", "<xsd:sequence><xsd:sequence><xsd:element name='a'/><xsd:any/></xsd:sequence>"
                          "</xsd:sequence>", 2},
      {"derivation group not counted", "<xsd:complexContent><xsd:extension base='tns:B'><xsd:sequence>"
                                       "<xsd:element name='a'/></xsd:sequence></xsd:extension>"
                                       "</xsd:complexContent>", 0},
  };
  // clang-format on
  for (const auto& c : cases) {
    // Every case shares the same assertion line, so the trace label is what identifies the failing
    // case.
    SCOPED_TRACE(c.label);
    // A fresh root for each case keeps an earlier case's T out of the lookup.
    TypesRoot root;
    const SchemaRecord& schema =
        Read(root, std::string("<xsd:complexType name='T'>") + c.content + "</xsd:complexType>");
    // For example, "element, any, attribute" counts 1 element + 1 wildcard + 1 attribute = 3.
    EXPECT_EQ(ParticleCount(*schema.FindComplexType(u"T")), c.count);
  }
}

TEST(SchemaTypeRulesTest, SimpleTypeBasePrefersItsOwnBase) {
  TypesRoot root;
  const SchemaRecord& schema = Read(root,
                                    "<xsd:simpleType name='Own' base='xsd:int'><xsd:restriction "
                                    "base='xsd:string'/></xsd:simpleType>"
                                    "<xsd:simpleType name='Restricted'><xsd:restriction base='tns:Code'/>"
                                    "</xsd:simpleType><xsd:simpleType name='None'/>");
  // Own has a base attribute (xsd:int) and also a restriction base (xsd:string); the expected int
  // shows that the base attribute wins.
  EXPECT_EQ(Text(SimpleTypeBase(*schema.FindSimpleType(u"Own"))), std::string("{") + kXsd + "}int");
  // With no base attribute, the restriction's base tns:Code is used, and it resolves into urn:t.
  EXPECT_EQ(Text(SimpleTypeBase(*schema.FindSimpleType(u"Restricted"))), "{urn:t}Code");
  // With neither kind of base, the result is an empty qualified name, printed as "{}".
  EXPECT_EQ(Text(SimpleTypeBase(*schema.FindSimpleType(u"None"))), "{}");
}

TEST(SchemaTypeRulesTest, ElementShape) {
  struct Case {
    const char* label;
    const char* element;
    // Short form of the expected type. "E" means the shape namespace plus E, a bare local name
    // means the XSD namespace, and text that starts with "{" is compared as written.
    const char* type;
    bool isArray;
    bool isStruct;
  };
  const std::string xsd = std::string("{") + kXsd + "}";
  const std::string shape = std::string("{") + kShape + "}";
  // The cases cover several shapes. An anonymous type with two members, or with an extension,
  // becomes a structure named after the element. A single unbounded member passes its own type up
  // with isArray. A lone wildcard gives string, and a lone attribute gives its type. When two
  // anonymous types are given, the later one decides.
  const Case cases[] = {
      {"named type", "<xsd:element name='E' type='tns:T'/>", "{urn:t}T", false, false},
      {"no type at all", "<xsd:element name='E'/>", "{urn:t}", false, false},
      {"two members",
       "<xsd:element name='E'><xsd:complexType><xsd:sequence><xsd:element name='a'/>"
       "<xsd:element name='b'/></xsd:sequence></xsd:complexType></xsd:element>",
       "E", false, true},
      {"extension",
       "<xsd:element name='E'><xsd:complexType><xsd:complexContent><xsd:extension base='tns:B'/>"
       "</xsd:complexContent></xsd:complexType></xsd:element>",
       "E", false, true},
      {"one unbounded member",
       "<xsd:element name='E'><xsd:complexType><xsd:sequence>"
       "<xsd:element name='i' type='xsd:int' maxOccurs='unbounded'/>"
       "</xsd:sequence></xsd:complexType></xsd:element>",
       "int", true, false},
      {"one member",
       "<xsd:element name='E'><xsd:complexType><xsd:sequence><xsd:element name='i' type='tns:R'/>"
       "</xsd:sequence></xsd:complexType></xsd:element>",
       "{urn:t}R", false, false},
      {"one wildcard",
       "<xsd:element name='E'><xsd:complexType><xsd:sequence><xsd:any maxOccurs='unbounded'/>"
       "</xsd:sequence></xsd:complexType></xsd:element>",
       "string", true, false},
      {"one attribute",
       "<xsd:element name='E'><xsd:complexType><xsd:attribute name='a' type='xsd:int'/>"
       "</xsd:complexType></xsd:element>",
       "int", false, false},
      {"later anonymous type overwrites",
       "<xsd:element name='E'><xsd:complexType><xsd:sequence>"
       "<xsd:element name='i' type='xsd:int' maxOccurs='unbounded'/>"
       "</xsd:sequence></xsd:complexType><xsd:complexType><xsd:sequence>"
       "<xsd:element name='j' type='xsd:long'/></xsd:sequence>"
       "</xsd:complexType></xsd:element>",
       "long", false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    TypesRoot root;
    const SchemaRecord& schema = Read(root, c.element);
    // FindElement is dereferenced without a check, which holds because every case declares an
    // element named E.
    const ElementShapeResult result = ElementShape(*schema.FindElement(u"E"));
    std::string expected = c.type;
    if (expected == "E")
      expected = shape + "E";
    else if (expected[0] != '{')
      expected = xsd + expected;
    EXPECT_EQ(Text(result.type), expected);
    EXPECT_EQ(result.isArray, c.isArray);
    EXPECT_EQ(result.isStruct, c.isStruct);
  }
}

TEST(SchemaTypeRulesTest, LocalElementShapeAndType) {
  struct Case {
    const char* label;
    const char* member;
    const char* shapeType;
    bool isArray;
    // Expected true when the member's anonymous type is a structure in its own right, not a single
    // member passed through.
    bool isNested;
    const char* typeWithParent;  // LocalElementType with parent "P"
  };
  // A reference has an empty shape type, yet LocalElementType still resolves it to the referenced
  // name, {urn:t}G. A nested structure takes the member's name, and with parent P it becomes P__m.
  // A wrapper around one unbounded structured element takes that inner element's name (row) and is
  // an array.
  const Case cases[] = {
      {"named type", "<xsd:element name='m' type='tns:R'/>", "{urn:t}R", false, false, "{urn:t}R"},
      {"reference", "<xsd:element ref='tns:G'/>", "{}", false, false, "{urn:t}G"},
      {"anonymous with one unbounded element",
       "<xsd:element name='m'><xsd:complexType><xsd:sequence>"
       "<xsd:element name='i' type='xsd:int' maxOccurs='unbounded'/></xsd:sequence></xsd:complexType>"
       "</xsd:element>",
       "{http://www.w3.org/2001/XMLSchema}int", true, false, "{http://www.w3.org/2001/XMLSchema}int"},
      {"anonymous structure",
       "<xsd:element name='m'><xsd:complexType><xsd:sequence><xsd:element name='a'/>"
       "<xsd:element name='b'/></xsd:sequence></xsd:complexType></xsd:element>",
       "{}m", false, true, "{}P__m"},
      {"unbounded anonymous structure",
       "<xsd:element name='m' maxOccurs='unbounded'><xsd:complexType><xsd:sequence><xsd:element name='a'/>"
       "<xsd:any/></xsd:sequence></xsd:complexType></xsd:element>",
       "{}m", true, true, "{}P__m"},
      {"wrapper of an unbounded structure",
       "<xsd:element name='m'><xsd:complexType><xsd:sequence><xsd:element name='row' maxOccurs='unbounded'>"
       "<xsd:complexType><xsd:sequence><xsd:element name='a'/><xsd:element name='b'/></xsd:sequence>"
       "</xsd:complexType></xsd:element></xsd:sequence></xsd:complexType></xsd:element>",
       "{}row", true, true, "{}P__row"},
      {"anonymous wildcard",
       "<xsd:element name='m'><xsd:complexType><xsd:sequence><xsd:any/></xsd:sequence>"
       "</xsd:complexType></xsd:element>",
       "{http://www.w3.org/2001/XMLSchema}string", false, false, "{http://www.w3.org/2001/XMLSchema}string"},
      {"anonymous simple type",
       "<xsd:element name='m'><xsd:simpleType><xsd:restriction base='xsd:short'/>"
       "</xsd:simpleType></xsd:element>",
       "{http://www.w3.org/2001/XMLSchema}short", false, false, "{http://www.w3.org/2001/XMLSchema}short"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    TypesRoot root;
    const SchemaRecord& schema = Read(root, std::string("<xsd:complexType name='T'><xsd:sequence>") + c.member +
                                                "</xsd:sequence>"
                                                "</xsd:complexType>");
    // at(0) throws instead of reading past an empty list if parsing produced no member.
    const LocalElementDecl& member = *schema.FindComplexType(u"T")->group.FlattenElements().at(0);
    const LocalElementShapeResult shape = LocalElementShape(member);
    EXPECT_EQ(Text(shape.type), c.shapeType);
    EXPECT_EQ(shape.isArray, c.isArray);
    EXPECT_EQ(shape.isNested, c.isNested);
    // Passing parent "P" changes only nested structures, for example "{}m" becomes "{}P__m". Other
    // types come out the same as the shape type.
    EXPECT_EQ(Text(LocalElementType(member, u"P")), c.typeWithParent);
    // Without a parent name the nested structure keeps its own name.
    if (c.isNested) EXPECT_EQ(Text(LocalElementType(member)), c.shapeType);
  }
}

TEST(SchemaTypeRulesTest, DeeplyNestedAnonymousTypesStayCheap) {
  // Each level wraps the next in a one-member anonymous type; a rule that evaluated the
  // inner shape twice per level would take 2^60 steps here.
  std::string member = "<xsd:element name='leaf' type='xsd:int' maxOccurs='unbounded'/>";
  // Sixty wrapper levels around the leaf, each level a one-member anonymous type.
  for (int level = 0; level < 60; ++level) {
    member = "<xsd:element name='w'><xsd:complexType><xsd:sequence>" + member +
             "</xsd:sequence></xsd:complexType></xsd:element>";
  }
  TypesRoot root;
  const SchemaRecord& schema =
      Read(root, "<xsd:complexType name='T'><xsd:sequence>" + member + "</xsd:sequence></xsd:complexType>");
  const LocalElementShapeResult shape = LocalElementShape(*schema.FindComplexType(u"T")->group.elements.at(0));
  // The chain of single-member wrappers resolves down to the leaf's int, and the leaf's unbounded
  // maxOccurs carries up as isArray.
  EXPECT_EQ(Text(shape.type), std::string("{") + kXsd + "}int");
  EXPECT_TRUE(shape.isArray);
}

// AttributeType cases: a reference keeps its ref name even when a type attribute is present; an
// anonymous complex type gets the parent prefix only when a parent is given; an anonymous simple
// type takes its restriction base; an attribute with nothing gives "{}".
TEST(SchemaTypeRulesTest, AttributeType) {
  struct Case {
    const char* label;
    const char* attribute;
    const char* withParent;
    const char* withoutParent;
  };
  const Case cases[] = {
      {"reference", "<xsd:attribute ref='tns:lang' type='xsd:int'/>", "{urn:t}lang", "{urn:t}lang"},
      {"named type", "<xsd:attribute name='a' type='xsd:int'/>", "{http://www.w3.org/2001/XMLSchema}int",
       "{http://www.w3.org/2001/XMLSchema}int"},
      {"anonymous complex type", "<xsd:attribute name='a'><xsd:complexType/></xsd:attribute>", "{}P__a", "{}a"},
      {"anonymous simple type",
       "<xsd:attribute name='a'><xsd:simpleType><xsd:restriction base='xsd:byte'/>"
       "</xsd:simpleType></xsd:attribute>",
       "{http://www.w3.org/2001/XMLSchema}byte", "{http://www.w3.org/2001/XMLSchema}byte"},
      {"nothing", "<xsd:attribute name='a'/>", "{}", "{}"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    TypesRoot root;
    const SchemaRecord& schema =
        Read(root, std::string("<xsd:complexType name='T'>") + c.attribute + "</xsd:complexType>");
    // at(0) throws if parsing recorded no attribute on T.
    const AttributeDecl& attribute = *schema.FindComplexType(u"T")->attributes.at(0);
    EXPECT_EQ(Text(AttributeType(attribute, u"P")), c.withParent);
    // Without a parent, the anonymous complex case keeps the plain attribute name, "{}a".
    EXPECT_EQ(Text(AttributeType(attribute)), c.withoutParent);
  }
}

}  // namespace
}  // namespace kx::test
