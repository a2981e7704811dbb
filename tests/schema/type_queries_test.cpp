// Type questions over a whole schema set: base types, array items and dimensions,
// structure members, header elements, and the shared rules of proxy and structure
// generation, each over small schemas read through the real reader.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "base/limits.h"
#include "schema/schema_records.h"
#include "schema/type_queries.h"
#include "schema_test_support.h"

namespace kx::test {
namespace {

// Namespaces of the expected strings; Xsd and Shape wrap them as {namespace}local, and kShape is
// the namespace in which several answers below come back, such as Struct, Array and anonymous
// element names.
constexpr char kXsd[] = "http://www.w3.org/2001/XMLSchema";
constexpr char kShape[] = "kx__dotnet__array__ns";
constexpr char kSoapEnc[] = "http://schemas.xmlsoap.org/soap/encoding/";

// One schema for urn:t that also binds soapenc, wsdl and a second prefix other
// (urn:other) for array types and references.
std::string EncodedSchema(const std::string& declarations) {
  // Adds the soapenc, wsdl and other prefixes to the urn:t schema; tns and xsd come from the
  // InTypes wrapper, so declarations may use all five.
  return InTypes(
      "<xsd:schema targetNamespace='urn:t' xmlns:soapenc='http://schemas.xmlsoap.org/soap/encoding/' "
      "xmlns:wsdl='http://schemas.xmlsoap.org/wsdl/' xmlns:other='urn:other'>" +
      declarations + "</xsd:schema>");
}

// The returned set belongs to root.types and is only valid while root lives; the table tests
// therefore make a fresh TypesRoot per case, which also keeps each case's declarations apart.
const SchemaSet& Read(TypesRoot& root, const std::string& declarations) {
  Parse(root, EncodedSchema(declarations));
  return root.types.Schemas();
}

// Formats a name as {namespace}local, so a name with no namespace prints as {}local and an
// all-empty name as {}.
std::string Text(const QualifiedName& name) { return "{" + U8(name.namespaceUri) + "}" + U8(name.localName); }
// An absent optional prints as none, the spelling the expected columns use for no answer.
std::string Text(const std::optional<QualifiedName>& name) { return name ? Text(*name) : "none"; }

std::string Xsd(const char* local) { return std::string("{") + kXsd + "}" + local; }
std::string Shape(const char* local) { return std::string("{") + kShape + "}" + local; }

// A complex type T holding one member element m with the given attributes and content.
std::string Sequence(const std::string& particles) {
  // The particles are pasted into the sequence unchanged, so one call can hold several elements,
  // references and wildcards.
  return "<xsd:complexType name='T'><xsd:sequence>" + particles + "</xsd:sequence></xsd:complexType>";
}

// A SOAP-encoded array: a complexContent restriction of soapenc:Array whose arrayType attribute
// xsd:string[,] gives the item type xsd:string and, by its one comma, two dimensions.
const std::string kStringMatrix =
    "<xsd:complexType name='Matrix'><xsd:complexContent><xsd:restriction base='soapenc:Array'>"
    "<xsd:attribute ref='soapenc:arrayType' wsdl:arrayType='xsd:string[,]'/>"
    "</xsd:restriction></xsd:complexContent></xsd:complexType>";

// Checks how the base is chosen for named types. Two members make a Struct in kShape; a single
// unbounded element or wildcard makes an Array there; a single member bounded at 10 gives the
// empty name {}; an attribute beside the single unbounded member makes it a Struct again; a type's
// own base attribute is answered as written; an empty complexContent extension is a Struct; and a
// simple type answers its restriction base.
TEST(TypeQueriesTest, ComplexBaseTypeOfNamedDeclarations) {
  struct Case {
    const char* label;
    std::string declarations;
    const char16_t* name;
    const char16_t* ns;
    std::string base;
  };
  // Elements follow the same shapes through their anonymous type, except that one unbounded int
  // answers Array in the XML Schema namespace rather than in kShape; an element with a named type
  // answers that type, and a name not found in the asked namespace comes back unchanged.
  const Case cases[] = {
      {"two members", Sequence("<xsd:element name='a'/><xsd:element name='b'/>"), u"T", u"urn:t", Shape("Struct")},
      {"one unbounded member", Sequence("<xsd:element name='a' maxOccurs='unbounded'/>"), u"T", u"urn:t",
       Shape("Array")},
      {"one member up to ten", Sequence("<xsd:element name='a' maxOccurs='10'/>"), u"T", u"urn:t", "{}"},
      {"one member and an attribute",
       "<xsd:complexType name='T'><xsd:sequence><xsd:element name='a' maxOccurs='unbounded'/></xsd:sequence>"
       "<xsd:attribute name='x'/></xsd:complexType>",
       u"T", u"urn:t", Shape("Struct")},
      {"one unbounded wildcard", Sequence("<xsd:any maxOccurs='unbounded'/>"), u"T", u"urn:t", Shape("Array")},
      {"own base", "<xsd:complexType name='T' base='tns:B'/>", u"T", u"urn:t", "{urn:t}B"},
      {"extension without members",
       "<xsd:complexType name='T'><xsd:complexContent><xsd:extension base='tns:B'/></xsd:complexContent>"
       "</xsd:complexType>",
       u"T", u"urn:t", Shape("Struct")},
      {"SOAP-encoded array", kStringMatrix, u"Matrix", u"urn:t", std::string("{") + kSoapEnc + "}Array"},
      {"element of one unbounded int",
       "<xsd:element name='E'><xsd:complexType><xsd:sequence>"
       "<xsd:element name='i' type='xsd:int' maxOccurs='unbounded'/></xsd:sequence></xsd:complexType>"
       "</xsd:element>",
       u"E", u"urn:t", Xsd("Array")},
      {"element structure",
       "<xsd:element name='E'><xsd:complexType><xsd:sequence><xsd:element name='a'/><xsd:element name='b'/>"
       "</xsd:sequence></xsd:complexType></xsd:element>",
       u"E", u"urn:t", Shape("Struct")},
      {"element with a named type", "<xsd:element name='E' type='tns:Row'/>", u"E", u"urn:t", "{urn:t}Row"},
      {"element asked in another namespace is not found", "<xsd:element name='E' type='tns:Row'/>", u"E", u"urn:other",
       "{urn:other}E"},
      {"simple type", "<xsd:simpleType name='S'><xsd:restriction base='xsd:short'/></xsd:simpleType>", u"S", u"urn:t",
       Xsd("short")},
      {"unknown name echoes", "<xsd:complexType name='T'/>", u"Nothing", u"urn:elsewhere", "{urn:elsewhere}Nothing"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    TypesRoot root;
    const TypeLookup base = ComplexBaseTypeOf(Read(root, c.declarations), {c.ns, c.name});
    // found is true in every row, including the echoed names, so with schemas present the flag
    // does not separate a match from an echo.
    EXPECT_TRUE(base.found);
    EXPECT_EQ(Text(base.type), c.base);
  }
}

// With no schema at all the name is still echoed, but found is false, unlike the echoes in the
// table above.
TEST(TypeQueriesTest, ComplexBaseTypeOfWithoutSchemaEchoesAndFails) {
  const SchemaSet empty;
  const TypeLookup base = ComplexBaseTypeOf(empty, {u"urn:t", u"T"});
  EXPECT_FALSE(base.found);
  EXPECT_EQ(Text(base.type), "{urn:t}T");
}

// The three queries agree on one encoded array: base soapenc:Array, item xsd:string, and two
// dimensions from the single comma in [,].
TEST(TypeQueriesTest, SoapEncodedMatrixOfStrings) {
  TypesRoot root;
  const SchemaSet& set = Read(root, kStringMatrix);
  EXPECT_EQ(Text(ComplexBaseTypeOf(set, {u"urn:t", u"Matrix"}).type), std::string("{") + kSoapEnc + "}Array");
  EXPECT_EQ(Text(ArrayItemType(set, {u"urn:t", u"Matrix"})), Xsd("string"));
  EXPECT_EQ(ArrayDimensions(set, {u"urn:t", u"Matrix"}), 2);
}

TEST(TypeQueriesTest, ArrayItemType) {
  struct Case {
    const char* label;
    std::string declarations;
    const char16_t* name;
    std::string item;
  };
  // A typed member gives its type, a member with an anonymous structure gives its own unqualified
  // name, and a reference is resolved through the global element, to its type or, for an anonymous
  // element, to the element name in kShape. A wildcard gives xsd:string; no particle or an
  // unresolvable reference gives none, while an encoded array without arrayType gives the empty
  // name.
  const Case cases[] = {
      {"typed member", Sequence("<xsd:element name='i' type='xsd:int' maxOccurs='unbounded'/>"), u"T", Xsd("int")},
      {"member of an anonymous structure",
       Sequence("<xsd:element name='row' maxOccurs='unbounded'><xsd:complexType><xsd:sequence>"
                "<xsd:element name='a'/><xsd:element name='b'/></xsd:sequence></xsd:complexType></xsd:element>"),
       u"T", "{}row"},
      {"reference to a typed global element",
       Sequence("<xsd:element ref='tns:Item' maxOccurs='unbounded'/>") +
           "<xsd:element name='Item' type='xsd:decimal'/>",
       u"T", Xsd("decimal")},
      {"reference to an anonymous global element",
       Sequence("<xsd:element ref='tns:Item' maxOccurs='unbounded'/>") +
           "<xsd:element name='Item'><xsd:complexType><xsd:sequence><xsd:element name='a'/>"
           "<xsd:element name='b'/></xsd:sequence></xsd:complexType></xsd:element>",
       u"T", Shape("Item")},
      {"reference to a missing element", Sequence("<xsd:element ref='tns:Item' maxOccurs='unbounded'/>"), u"T", "none"},
      {"wildcard", Sequence("<xsd:any maxOccurs='unbounded'/>"), u"T", Xsd("string")},
      {"no particle", "<xsd:complexType name='T'/>", u"T", "none"},
      {"content model without arrayType",
       "<xsd:complexType name='T'><xsd:complexContent><xsd:restriction base='soapenc:Array'/>"
       "</xsd:complexContent></xsd:complexType>",
       u"T", "{}"},
      {"global element shape",
       "<xsd:element name='E'><xsd:complexType><xsd:sequence>"
       "<xsd:element name='i' type='xsd:int' maxOccurs='unbounded'/></xsd:sequence></xsd:complexType>"
       "</xsd:element>",
       u"E", Xsd("int")},
      {"unknown", "<xsd:complexType name='T'/>", u"U", "none"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    TypesRoot root;
    EXPECT_EQ(Text(ArrayItemType(Read(root, c.declarations), {u"urn:t", c.name})), c.item);
  }
  // An empty set gives nullopt rather than echoing the asked name.
  EXPECT_FALSE(ArrayItemType(SchemaSet(), {u"urn:t", u"T"}).has_value());
}

TEST(TypeQueriesTest, ArrayDimensions) {
  struct Case {
    const char* label;
    std::string declarations;
    const char16_t* name;
    std::optional<std::int32_t> dims;
  };
  // Builds the named type A as an encoded array whose wsdl:arrayType is the given text, so each
  // case varies only the brackets.
  const auto encoded = [](const char* arrayType) {
    return std::string(
               "<xsd:complexType name='A'><xsd:complexContent><xsd:restriction base='soapenc:Array'>"
               "<xsd:attribute ref='soapenc:arrayType' wsdl:arrayType='") +
           arrayType + "'/></xsd:restriction></xsd:complexContent></xsd:complexType>";
  };
  // Dimensions are the commas of the last bracket pair plus one: [,,] gives 3, and in tns:Row[][,]
  // the final [,] gives 2. Anything found without an arrayType, whether a structure, an encoded
  // array lacking the attribute or a global element, counts as 1; a name not found gives nullopt.
  const Case cases[] = {
      {"plain structure", Sequence("<xsd:element name='a'/><xsd:element name='b'/>"), u"T", 1},
      {"one bracket pair", encoded("xsd:int[]"), u"A", 1},
      {"three dimensions", encoded("xsd:int[,,]"), u"A", 3},
      {"array of arrays counts the last pair", encoded("tns:Row[][,]"), u"A", 2},
      {"content model without arrayType",
       "<xsd:complexType name='A'><xsd:complexContent><xsd:restriction base='soapenc:Array'/>"
       "</xsd:complexContent></xsd:complexType>",
       u"A", 1},
      {"global element", "<xsd:element name='E' type='xsd:int'/>", u"E", 1},
      {"unknown", "<xsd:element name='E' type='xsd:int'/>", u"U", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    TypesRoot root;
    EXPECT_EQ(ArrayDimensions(Read(root, c.declarations), {u"urn:t", c.name}), c.dims);
  }
  EXPECT_EQ(ArrayDimensions(SchemaSet(), {u"urn:t", u"T"}), std::nullopt);
}

TEST(TypeQueriesTest, StructMemberType) {
  TypesRoot root;
  // One schema holds every kind of member: a typed element, an anonymous structure, a resolvable
  // and a missing reference, and wildcards with and without id, plus elements whose anonymous
  // types have two members (S) or one (Single), and an element Typed naming T.
  const SchemaSet& set =
      Read(root,
           "<xsd:complexType name='T'><xsd:sequence>"
           "<xsd:element name='id' type='xsd:int'/>"
           "<xsd:element name='row'><xsd:complexType><xsd:sequence><xsd:element name='a'/>"
           "<xsd:element name='b'/></xsd:sequence></xsd:complexType></xsd:element>"
           "<xsd:element ref='tns:Header'/><xsd:element ref='other:Missing'/>"
           "<xsd:any/><xsd:any id='extra' namespace='urn:x'/>"
           "</xsd:sequence></xsd:complexType>"
           "<xsd:element name='Header' type='xsd:string'/>"
           "<xsd:element name='S'><xsd:complexType><xsd:sequence><xsd:element name='x' type='xsd:long'/>"
           "<xsd:element name='y' type='xsd:byte'/></xsd:sequence></xsd:complexType></xsd:element>"
           "<xsd:element name='Single'><xsd:complexType><xsd:sequence><xsd:element name='x' type='xsd:long'/>"
           "</xsd:sequence></xsd:complexType></xsd:element>"
           "<xsd:element name='Typed' type='tns:T'/>");
  struct Case {
    const char* label;
    const char16_t* structure;
    const char16_t* structureNs;
    const char16_t* member;
    const char16_t* memberNs;
    std::string type;
  };
  // Members are asked by their qualified name. Local elements live in no namespace, so id asked in
  // urn:t fails; a reference is asked in its target's namespace, as {urn:t}Header, and answers the
  // global element's type xsd:string. A wildcard is named any when it has no id, or {urn:x}extra
  // by its id and namespace, and answers xsd:string.
  const Case cases[] = {
      {"ordinary member", u"T", u"urn:t", u"id", u"", Xsd("int")},
      {"ordinary member asked with a namespace", u"T", u"urn:t", u"id", u"urn:t", "none"},
      {"anonymous member keeps its own name", u"T", u"urn:t", u"row", u"", "{}row"},
      {"reference resolved through its global element", u"T", u"urn:t", u"Header", u"urn:t", Xsd("string")},
      {"reference asked without its namespace", u"T", u"urn:t", u"Header", u"", "none"},
      {"reference to a missing element", u"T", u"urn:t", u"Missing", u"urn:other", "none"},
      {"wildcard without id", u"T", u"urn:t", u"any", u"", Xsd("string")},
      {"wildcard by id and namespace", u"T", u"urn:t", u"extra", u"urn:x", Xsd("string")},
      {"wildcard by id without its namespace", u"T", u"urn:t", u"extra", u"", "none"},
      {"no such member", u"T", u"urn:t", u"nothing", u"", "none"},
      {"element structure", u"S", u"urn:t", u"y", u"", Xsd("byte")},
      {"element that is no structure", u"Single", u"urn:t", u"x", u"", "none"},
      {"element with a named type", u"Typed", u"urn:t", u"id", u"", "none"},
      {"element in another namespace", u"S", u"urn:other", u"y", u"", "none"},
  };
  // The structure may also be an element: S with two members answers y as xsd:byte, but Single
  // with one member answers none, and Typed is not followed into T although T holds id.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(Text(StructMemberType(set, {c.structureNs, c.structure}, {c.memberNs, c.member})), c.type);
  }
  EXPECT_FALSE(StructMemberType(SchemaSet(), {u"urn:t", u"T"}, {u"", u"id"}).has_value());
}

TEST(TypeQueriesTest, HeaderElementType) {
  TypesRoot root;
  // Five elements, one per shape of header element: a named type, an anonymous two-member
  // structure, an anonymous wrapper of unbounded ints, no type at all and an empty anonymous type.
  const SchemaSet& set =
      Read(root,
           "<xsd:element name='Named' type='other:Token'/>"
           "<xsd:element name='Structure'><xsd:complexType><xsd:sequence><xsd:element name='a'/>"
           "<xsd:element name='b'/></xsd:sequence></xsd:complexType></xsd:element>"
           "<xsd:element name='Ints'><xsd:complexType><xsd:sequence>"
           "<xsd:element name='i' type='xsd:int' maxOccurs='unbounded'/></xsd:sequence></xsd:complexType>"
           "</xsd:element>"
           "<xsd:element name='Bare'/>"
           "<xsd:element name='Empty'><xsd:complexType/></xsd:element>");
  struct Case {
    const char16_t* name;
    const char16_t* ns;
    std::string type;
  };
  // A named type answers as written, even in another namespace ({urn:other}Token); the anonymous
  // structure answers its element name in kShape; the unbounded int wrapper answers xsd:int; a
  // bare, empty or missing element answers none.
  const Case cases[] = {
      {u"Named", u"urn:t", "{urn:other}Token"},
      {u"Structure", u"urn:t", Shape("Structure")},
      {u"Ints", u"urn:t", Xsd("int")},
      {u"Bare", u"urn:t", "none"},
      {u"Empty", u"urn:t", "none"},
      {u"Missing", u"urn:t", "none"},
      // The schema comes from FindSchema, and the element is then looked up by name.
      {u"Named", u"urn:undeclared", "{urn:other}Token"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(U8(c.name) + " in " + U8(c.ns));
    EXPECT_EQ(Text(HeaderElementType(set, {c.ns, c.name})), c.type);
  }
  // With no schema, even Named, found through the fallback in the table, gives no answer.
  EXPECT_FALSE(HeaderElementType(SchemaSet(), {u"urn:t", u"Named"}).has_value());
}

TEST(TypeQueriesTest, IsSimpleType) {
  TypesRoot root;
  const SchemaSet& set = Read(root,
                              "<xsd:simpleType name='S'><xsd:restriction base='xsd:int'/></xsd:simpleType>"
                              "<xsd:simpleType name='Both'><xsd:restriction base='xsd:int'/></xsd:simpleType>"
                              "<xsd:complexType name='Both'/><xsd:element name='E' type='xsd:int'/>");
  struct Case {
    const char16_t* name;
    bool simple;
  };
  // S is simple; Both is not, because a complex type of the same name also exists; the element E
  // and the built-in int, which urn:t does not declare, are not simple types either.
  const Case cases[] = {{u"S", true}, {u"Both", false}, {u"E", false}, {u"int", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(U8(c.name));
    EXPECT_EQ(IsSimpleType(set, {u"urn:t", c.name}), c.simple);
  }
  EXPECT_FALSE(IsSimpleType(SchemaSet(), {u"urn:t", u"S"}));
}

TEST(TypeQueriesTest, WrapperMemberSearchesElementsThenWildcardsThenAttributes) {
  TypesRoot root;
  // W's sequence puts the element m before a wildcard with id m, with the attribute m after both;
  // w appears as a wildcard id and as an attribute. R has particles both in its restriction and in
  // its own sequence.
  const SchemaSet& set =
      Read(root,
           "<xsd:element name='W'><xsd:complexType><xsd:sequence>"
           "<xsd:element name='m' maxOccurs='1'/><xsd:element name='list' maxOccurs='unbounded'/>"
           "<xsd:element ref='other:Ref' maxOccurs='unbounded'/>"
           "<xsd:any maxOccurs='unbounded'/><xsd:any id='m' maxOccurs='unbounded'/>"
           "<xsd:any id='w' maxOccurs='unbounded'/>"
           "</xsd:sequence><xsd:attribute name='m'/><xsd:attribute name='w'/><xsd:attribute name='attr'/>"
           "</xsd:complexType></xsd:element>"
           "<xsd:element name='R'><xsd:complexType><xsd:complexContent><xsd:restriction base='soapenc:Array'>"
           "<xsd:sequence><xsd:element name='item' maxOccurs='unbounded'/></xsd:sequence>"
           "</xsd:restriction></xsd:complexContent><xsd:sequence><xsd:element name='own'/></xsd:sequence>"
           "</xsd:complexType></xsd:element>"
           "<xsd:element name='Typed' type='tns:X'/>"
           "<xsd:element name='Hidden'><xsd:complexType><xsd:sequence><xsd:element name='m'/></xsd:sequence>"
           "</xsd:complexType></xsd:element><xsd:complexType name='Hidden'/>");
  struct Case {
    const char* label;
    const char16_t* member;
    const char16_t* element;
    const char16_t* elementNs;
    bool found;
    bool isArray;
  };
  // A member is searched by plain local name. m matches the element first, so it is no array
  // though an unbounded wildcard with id m follows; w matches the wildcard before the attribute,
  // so it is an array; attr, found only as an attribute, is not. The reference other:Ref is found
  // by its local name although no schema declares it, and isArray follows the matched particle's
  // unbounded maxOccurs.
  const Case cases[] = {
      {"element before wildcard and attribute", u"m", u"W", u"urn:t", true, false},
      {"unbounded element", u"list", u"W", u"urn:t", true, true},
      {"reference by its referenced name", u"Ref", u"W", u"urn:t", true, true},
      {"wildcard without id", u"any", u"W", u"urn:t", true, true},
      {"wildcard before attribute", u"w", u"W", u"urn:t", true, true},
      {"attribute", u"attr", u"W", u"urn:t", true, false},
      {"absent", u"nothing", u"W", u"urn:t", false, false},
      {"restriction group first", u"item", u"R", u"urn:t", true, true},
      {"own group unused when the restriction has particles", u"own", u"R", u"urn:t", false, false},
      {"element with a named type", u"id", u"Typed", u"urn:t", false, false},
      {"complex type of the same name", u"m", u"Hidden", u"urn:t", false, false},
      {"element in another namespace", u"m", u"W", u"urn:other", false, false},
  };
  // R is searched in its restriction group, so own in its second sequence is not found; an element
  // with a named type is not followed into that type; and Hidden finds nothing while a complex
  // type of the same name exists in urn:t.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const WrapperMemberResult result = WrapperMember(set, c.member, {c.elementNs, c.element});
    EXPECT_EQ(result.found, c.found);
    EXPECT_EQ(result.isArray, c.isArray);
  }
}

TEST(TypeQueriesTest, IsEmptyComplexType) {
  struct Case {
    const char* label;
    std::string declarations;
    const char16_t* name;
    const char16_t* ns;
    bool empty;
  };
  // Nothing inside, an empty sequence or an empty restriction count as empty. Any attribute,
  // member or wildcard, including the lone arrayType attribute reference of kStringMatrix, makes
  // the type non-empty, and so does an empty extension, unlike the empty restriction.
  const Case cases[] = {
      {"nothing inside", "<xsd:complexType name='T'/>", u"T", u"urn:t", true},
      {"empty sequence", "<xsd:complexType name='T'><xsd:sequence/></xsd:complexType>", u"T", u"urn:t", true},
      {"one attribute", "<xsd:complexType name='T'><xsd:attribute name='a'/></xsd:complexType>", u"T", u"urn:t", false},
      {"one member", Sequence("<xsd:element name='a'/>"), u"T", u"urn:t", false},
      {"one wildcard", Sequence("<xsd:any/>"), u"T", u"urn:t", false},
      {"empty restriction",
       "<xsd:complexType name='T'><xsd:complexContent><xsd:restriction base='soapenc:Array'/>"
       "</xsd:complexContent></xsd:complexType>",
       u"T", u"urn:t", true},
      {"restriction with only the array type reference", kStringMatrix, u"Matrix", u"urn:t", false},
      {"restriction attribute",
       "<xsd:complexType name='T'><xsd:complexContent><xsd:restriction base='tns:B'>"
       "<xsd:attribute name='a'/></xsd:restriction></xsd:complexContent></xsd:complexType>",
       u"T", u"urn:t", false},
      {"restriction member",
       "<xsd:complexType name='T'><xsd:complexContent><xsd:restriction base='tns:B'><xsd:sequence>"
       "<xsd:element name='a'/></xsd:sequence></xsd:restriction></xsd:complexContent></xsd:complexType>",
       u"T", u"urn:t", false},
      {"empty extension",
       "<xsd:complexType name='T'><xsd:complexContent><xsd:extension base='tns:B'/></xsd:complexContent>"
       "</xsd:complexType>",
       u"T", u"urn:t", false},
      {"empty anonymous type of an element", "<xsd:element name='E'><xsd:complexType/></xsd:element>", u"E", u"urn:t",
       true},
      {"element found by name in the fallback schema", "<xsd:element name='E'><xsd:complexType/></xsd:element>", u"E",
       u"urn:undeclared", true},
      {"element without anonymous type", "<xsd:element name='E' type='tns:T'/>", u"E", u"urn:t", false},
      {"empty name", "<xsd:complexType name='T'/>", u"", u"urn:t", false},
      {"XML Schema namespace", "<xsd:complexType name='T'/>", u"T", u"http://www.w3.org/1999/XMLSchema", false},
      {"unknown", "<xsd:complexType name='T'/>", u"U", u"urn:t", false},
  };
  // An element counts by its anonymous type and is found even in urn:undeclared through the
  // fallback schema; an element with a named type is not followed. An empty name, the 1999 XML
  // Schema namespace and unknown names give false.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    TypesRoot root;
    EXPECT_EQ(IsEmptyComplexType(Read(root, c.declarations), {c.ns, c.name}), c.empty);
  }
  EXPECT_FALSE(IsEmptyComplexType(SchemaSet(), {u"urn:t", u"T"}));
}

TEST(TypeQueriesTest, NormalizeNamespace) {
  TypesRoot root;
  // Two schemas, urn:c then urn:b, so an undeclared or empty namespace has a schema to be mapped
  // to.
  Parse(root, InTypes("<xsd:schema targetNamespace='urn:c'/><xsd:schema targetNamespace='urn:b'/>"));
  const SchemaSet& set = root.types.Schemas();
  struct Case {
    const char16_t* in;
    const char16_t* out;
  };
  // The standard namespaces and kShape pass unchanged though no schema declares them, as does the
  // declared urn:c; urn:undeclared and the empty namespace both map to urn:b.
  const Case cases[] = {
      {u"http://www.w3.org/2001/XMLSchema", u"http://www.w3.org/2001/XMLSchema"},
      {u"http://www.w3.org/2000/10/XMLSchema", u"http://www.w3.org/2000/10/XMLSchema"},
      {u"http://schemas.xmlsoap.org/soap/encoding/", u"http://schemas.xmlsoap.org/soap/encoding/"},
      {u"http://schemas.xmlsoap.org/wsdl/soap/", u"http://schemas.xmlsoap.org/wsdl/soap/"},
      {u"http://schemas.xmlsoap.org/wsdl/", u"http://schemas.xmlsoap.org/wsdl/"},
      {u"kx__dotnet__array__ns", u"kx__dotnet__array__ns"},
      {u"urn:c", u"urn:c"},
      {u"urn:undeclared", u"urn:b"},
      {u"", u"urn:b"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(U8(c.in));
    EXPECT_EQ(U8(NormalizeNamespace(set, c.in)), U8(c.out));
  }
  // With no schemas there is nothing to map to, so the namespace comes back as given.
  EXPECT_EQ(U8(NormalizeNamespace(SchemaSet(), u"urn:undeclared")), "urn:undeclared");
}

TEST(TypeQueriesTest, UnwrapElement) {
  TypesRoot root;
  // Each element probes one path of the unwrap: named types, anonymous structures, one-member
  // wrappers, wildcards, attributes, references, typed members naming other elements, an anonymous
  // simple type and a self-reference.
  const SchemaSet& set =
      Read(root,
           "<xsd:complexType name='Row'/>"
           "<xsd:element name='Row' type='xsd:int'/>"
           "<xsd:element name='Typed' type='tns:Row'/>"
           "<xsd:element name='Pair'><xsd:complexType><xsd:sequence><xsd:element name='a'/>"
           "<xsd:element name='b'/></xsd:sequence></xsd:complexType></xsd:element>"
           "<xsd:element name='NoParticle'><xsd:complexType/></xsd:element>"
           // The member's own occurrence does not count; its anonymous type makes the array.
           "<xsd:element name='Unbounded'><xsd:complexType><xsd:sequence>"
           "<xsd:element name='i' type='xsd:int' maxOccurs='unbounded'/></xsd:sequence></xsd:complexType>"
           "</xsd:element>"
           "<xsd:element name='Ints'><xsd:complexType><xsd:sequence><xsd:element name='list'><xsd:complexType>"
           "<xsd:sequence><xsd:element name='i' type='xsd:int' maxOccurs='unbounded'/></xsd:sequence>"
           "</xsd:complexType></xsd:element></xsd:sequence></xsd:complexType></xsd:element>"
           "<xsd:element name='Plain' type='xsd:short'/>"
           "<xsd:element name='Plains'><xsd:complexType><xsd:sequence><xsd:element name='list'><xsd:complexType>"
           "<xsd:sequence><xsd:element name='p' type='tns:Plain' maxOccurs='unbounded'/></xsd:sequence>"
           "</xsd:complexType></xsd:element></xsd:sequence></xsd:complexType></xsd:element>"
           "<xsd:element name='Wild'><xsd:complexType><xsd:sequence><xsd:any/></xsd:sequence></xsd:complexType>"
           "</xsd:element>"
           "<xsd:element name='Attr'><xsd:complexType><xsd:attribute name='a' type='xsd:int'/></xsd:complexType>"
           "</xsd:element>"
           "<xsd:element name='RefInts'><xsd:complexType><xsd:sequence><xsd:element ref='tns:Ints'/>"
           "</xsd:sequence></xsd:complexType></xsd:element>"
           "<xsd:element name='RefPair'><xsd:complexType><xsd:sequence><xsd:element ref='tns:Pair'/>"
           "</xsd:sequence></xsd:complexType></xsd:element>"
           "<xsd:element name='Rows'><xsd:complexType><xsd:sequence>"
           "<xsd:element name='row' maxOccurs='unbounded'><xsd:complexType><xsd:sequence><xsd:element name='a'/>"
           "<xsd:element name='b'/></xsd:sequence></xsd:complexType></xsd:element>"
           "</xsd:sequence></xsd:complexType></xsd:element>"
           "<xsd:element name='Chain'><xsd:complexType><xsd:sequence>"
           "<xsd:element name='c' type='tns:Ints' maxOccurs='unbounded'/></xsd:sequence></xsd:complexType>"
           "</xsd:element>"
           "<xsd:element name='Ints2'><xsd:complexType><xsd:sequence><xsd:element name='x' type='tns:Pair'/>"
           "</xsd:sequence></xsd:complexType></xsd:element>"
           "<xsd:element name='Code'><xsd:simpleType><xsd:restriction base='xsd:token'/></xsd:simpleType>"
           "</xsd:element>"
           "<xsd:element name='Loop'><xsd:complexType><xsd:sequence><xsd:element ref='tns:Loop'/></xsd:sequence>"
           "</xsd:complexType></xsd:element>");
  struct Case {
    const char16_t* name;
    const char16_t* ns;
    std::string type;
    bool isArray;
    bool isStruct;
  };
  // Pair and NoParticle keep their own name and are structures, even the empty one; Wild answers
  // xsd:string and Attr keeps its name, neither flagged. Plains traces a chain: its member list
  // holds p of type tns:Plain, unbounded, so Plain unwraps to xsd:short and the array flag is
  // kept. Loop refers to itself and ends at its own name, and Ints asked in urn:other, which no
  // schema declares, is echoed unflagged.
  const Case cases[] = {
      // A complex type of the name hides the element of the same name.
      {u"Row", u"urn:t", "{urn:t}Row", false, false},
      {u"Typed", u"urn:t", "{urn:t}Row", false, false},
      {u"Pair", u"urn:t", "{urn:t}Pair", false, true},
      {u"NoParticle", u"urn:t", "{urn:t}NoParticle", false, true},
      {u"Unbounded", u"urn:t", Xsd("int"), false, false},
      {u"Ints", u"urn:t", Xsd("int"), true, false},
      {u"Wild", u"urn:t", Xsd("string"), false, false},
      {u"Attr", u"urn:t", "{urn:t}Attr", false, false},
      // A reference unwraps the referenced element and gives both of its flags.
      {u"RefInts", u"urn:t", Xsd("int"), true, false},
      {u"RefPair", u"urn:t", "{urn:t}Pair", false, true},
      {u"Rows", u"urn:t", "{}row", true, true},
      // The member's type names another element, unwrapped in turn; an array found on
      // the way stays an array.
      {u"Chain", u"urn:t", Xsd("int"), true, false},
      {u"Plains", u"urn:t", Xsd("short"), true, false},
      {u"Ints2", u"urn:t", "{urn:t}Pair", false, true},
      {u"Code", u"urn:t", Xsd("token"), false, false},
      {u"Loop", u"urn:t", "{urn:t}Loop", false, false},
      {u"Ints", u"urn:other", "{urn:other}Ints", false, false},
      {u"Nothing", u"urn:t", "{urn:t}Nothing", false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(U8(c.name) + " in " + U8(c.ns));
    const UnwrappedType result = UnwrapElement(set, {c.ns, c.name});
    EXPECT_EQ(Text(result.type), c.type);
    EXPECT_EQ(result.isArray, c.isArray);
    EXPECT_EQ(result.isStruct, c.isStruct);
  }
  // Like the unknown names in the table, an empty set echoes the asked name.
  const UnwrappedType none = UnwrapElement(SchemaSet(), {u"urn:t", u"Ints"});
  EXPECT_EQ(Text(none.type), "{urn:t}Ints");
}

// Global elements E0, E1, ... each wrapping a reference to the next; the last one has
// type xsd:double.
std::string ReferenceChain(std::size_t length) {
  // For length n the loop writes n-1 wrappers, E0 referring to E1 and so on; length 1 gives only
  // E0 of type xsd:double.
  std::string declarations;
  for (std::size_t i = 0; i + 1 < length; ++i) {
    declarations += "<xsd:element name='E" + std::to_string(i) +
                    "'><xsd:complexType><xsd:sequence>"
                    "<xsd:element ref='tns:E" +
                    std::to_string(i + 1) +
                    "'/></xsd:sequence></xsd:complexType>"
                    "</xsd:element>";
  }
  return declarations + "<xsd:element name='E" + std::to_string(length - 1) + "' type='xsd:double'/>";
}

TEST(TypeQueriesTest, UnwrapElementFollowsReferenceChainsUpToTheLimit) {
  struct Case {
    std::size_t length;
    std::string type;
    bool tooLong;
  };
  // With kMaxTypeChainLinks elements the walk still reaches xsd:double. Past it, whether by one or
  // at 20000, the answer is the name E followed by kMaxTypeChainLinks, with tooLong set.
  const Case cases[] = {
      {1, Xsd("double"), false},
      {kMaxTypeChainLinks, Xsd("double"), false},
      // One past the limit: the walk stops at the last element it may visit.
      {kMaxTypeChainLinks + 1, "{urn:t}E" + std::to_string(kMaxTypeChainLinks), true},
      {20000, "{urn:t}E" + std::to_string(kMaxTypeChainLinks), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
    TypesRoot root;
    const UnwrappedType result = UnwrapElement(Read(root, ReferenceChain(c.length)), {u"urn:t", u"E0"});
    EXPECT_EQ(Text(result.type), c.type);
    EXPECT_EQ(result.tooLong, c.tooLong);
  }
}

// Complex types D0, D1, ... each deriving from the next by the given content and
// derivation; the last one has a sequence of its own.
std::string DerivationChain(std::size_t length, const std::string& content, const std::string& derivation) {
  // D0 derives from D1 and so on through the chosen content and derivation; the last type, with
  // one int member v, has no base, so length 1 is a type without a base.
  std::string declarations;
  for (std::size_t i = 0; i + 1 < length; ++i) {
    declarations += "<xsd:complexType name='D" + std::to_string(i) + "'><xsd:" + content + "><xsd:" + derivation +
                    " base='tns:D" + std::to_string(i + 1) + "'/></xsd:" + content + "></xsd:complexType>";
  }
  return declarations + "<xsd:complexType name='D" + std::to_string(length - 1) +
         "'><xsd:sequence><xsd:element name='v' type='xsd:int'/></xsd:sequence></xsd:complexType>";
}

TEST(TypeQueriesTest, DerivationChainsWithinTheLimit) {
  struct Case {
    const char* label;
    std::string declarations;
    bool within;
  };
  // The limit is the same for extension and restriction and for complex and simple content:
  // kMaxTypeChainLinks types pass, one more fails. A cycle, D0 extending D1 which restricts D0,
  // counts as within. A base attribute on the type itself is a link, and a built-in, a simple type
  // or an undeclared name ends the walk.
  const Case cases[] = {
      {"a type without a base", DerivationChain(1, "complexContent", "extension"), true},
      {"extensions at the limit", DerivationChain(kMaxTypeChainLinks, "complexContent", "extension"), true},
      {"extensions one past", DerivationChain(kMaxTypeChainLinks + 1, "complexContent", "extension"), false},
      {"simple content extensions one past", DerivationChain(kMaxTypeChainLinks + 1, "simpleContent", "extension"),
       false},
      {"restrictions at the limit", DerivationChain(kMaxTypeChainLinks, "complexContent", "restriction"), true},
      {"restrictions, 20000", DerivationChain(20000, "complexContent", "restriction"), false},
      {"simple content restrictions one past", DerivationChain(kMaxTypeChainLinks + 1, "simpleContent", "restriction"),
       false},
      {"a cycle ends where it comes back",
       "<xsd:complexType name='D0'><xsd:complexContent><xsd:extension base='tns:D1'/></xsd:complexContent>"
       "</xsd:complexType><xsd:complexType name='D1'><xsd:complexContent><xsd:restriction base='tns:D0'/>"
       "</xsd:complexContent></xsd:complexType>",
       true},
      {"the own base counts",
       "<xsd:complexType name='D0' base='tns:D1'/><xsd:complexType name='D1'><xsd:complexContent>"
       "<xsd:extension base='xsd:string'/></xsd:complexContent></xsd:complexType>",
       true},
      {"a built-in, a simple type or an undeclared name ends the chain",
       "<xsd:complexType name='D0'><xsd:simpleContent><xsd:extension base='tns:S'/></xsd:simpleContent>"
       "</xsd:complexType><xsd:simpleType name='S'><xsd:restriction base='xsd:int'/></xsd:simpleType>",
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    TypesRoot root;
    const SchemaSet& set = Read(root, c.declarations);
    // Every case reads a schema for urn:t, so only the lookup of D0 is asserted before the walk
    // starts from it.
    const ComplexTypeDecl* type = set.FindSchema(u"urn:t")->FindComplexType(u"D0");
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(DerivationChainWithinLimit(set, *type), c.within);
  }
}

TEST(TypeQueriesTest, QueriesOnLongChainsAnswerOneStep) {
  // Every question about one type looks one link along; a chain of any length answers
  // at once.
  constexpr std::size_t kLength = 20000;
  TypesRoot root;
  // Both 20000-long chains share one schema; their D and E names do not collide.
  const SchemaSet& set =
      Read(root, DerivationChain(kLength, "complexContent", "restriction") + ReferenceChain(kLength));
  // Each answer names the next link: D0's base is D1, and E0, whose anonymous type wraps only the
  // reference to E1, answers E1 as base, header type and item type. v lives only in the last D, so
  // D0 has no member v, and E0 is not empty since its sequence holds the reference.
  EXPECT_EQ(Text(ComplexBaseTypeOf(set, {u"urn:t", u"D0"}).type), "{urn:t}D1");
  EXPECT_EQ(Text(ComplexBaseTypeOf(set, {u"urn:t", u"E0"}).type), "{urn:t}E1");
  EXPECT_EQ(Text(HeaderElementType(set, {u"urn:t", u"E0"})), "{urn:t}E1");
  EXPECT_EQ(Text(ArrayItemType(set, {u"urn:t", u"E0"})), "{urn:t}E1");
  EXPECT_EQ(Text(StructMemberType(set, {u"urn:t", u"D0"}, {u"", u"v"})), "none");
  EXPECT_FALSE(IsEmptyComplexType(set, {u"urn:t", u"E0"}));
}

// Outer and the element E hold nested anonymous structures; the element G names Outer.
const std::string kNested =
    "<xsd:complexType name='Outer'><xsd:sequence>"
    "<xsd:element name='id' type='xsd:int'/>"
    "<xsd:element name='b'><xsd:complexType><xsd:sequence><xsd:element name='x'/>"
    "<xsd:element name='c'><xsd:complexType><xsd:sequence><xsd:element name='p'/><xsd:element name='q'/>"
    "</xsd:sequence></xsd:complexType></xsd:element>"
    "</xsd:sequence></xsd:complexType></xsd:element>"
    "<xsd:element name='w'><xsd:complexType><xsd:sequence><xsd:element name='row' maxOccurs='unbounded'>"
    "<xsd:complexType><xsd:sequence><xsd:element name='a'/><xsd:element name='b'/></xsd:sequence>"
    "</xsd:complexType></xsd:element></xsd:sequence></xsd:complexType></xsd:element>"
    "<xsd:element name='plain'><xsd:complexType><xsd:sequence><xsd:element name='v' type='xsd:int'/>"
    "</xsd:sequence></xsd:complexType></xsd:element>"
    "<xsd:element ref='tns:G'/>"
    "</xsd:sequence></xsd:complexType>"
    "<xsd:complexType name='Derived'><xsd:complexContent><xsd:extension base='tns:Outer'><xsd:sequence>"
    "<xsd:element name='more'><xsd:complexType><xsd:sequence><xsd:element name='m1'/><xsd:element name='m2'/>"
    "</xsd:sequence></xsd:complexType></xsd:element></xsd:sequence></xsd:extension></xsd:complexContent>"
    "</xsd:complexType>"
    "<xsd:element name='E'><xsd:complexType><xsd:sequence>"
    "<xsd:element name='d'><xsd:complexType><xsd:sequence><xsd:element name='a'/><xsd:any/></xsd:sequence>"
    "</xsd:complexType></xsd:element><xsd:element name='e' type='xsd:int'/>"
    "</xsd:sequence></xsd:complexType></xsd:element>"
    "<xsd:element name='G' type='tns:Outer'/>"
    "<xsd:element name='Single'><xsd:complexType><xsd:sequence><xsd:element name='s' type='xsd:int'/>"
    "</xsd:sequence></xsd:complexType></xsd:element>";

TEST(TypeQueriesTest, StructureTypeNamesRoundTripThroughTheLookups) {
  TypesRoot root;
  const SchemaSet& set = Read(root, kNested);
  const SchemaRecord& schema = *set.FindSchema(u"urn:t");
  // Named complex types and the element E come first, then the nested anonymous structures, each
  // named by its owner and member path joined with two underscores. Outer's plain member and the
  // element Single, each with an anonymous type of one int member, get no name, yet FindNestedType
  // still reaches plain.
  const std::vector<std::u16string> expected = {
      u"Derived", u"Outer", u"E", u"Derived__more", u"Outer__b", u"Outer__b__c", u"Outer__w", u"Outer__w__row", u"E__d",
  };
  EXPECT_EQ(StructureTypeNames(schema), expected);

  const ComplexTypeDecl& outer = *schema.FindComplexType(u"Outer");
  // Picks each anonymous type by member position: in Outer, b is member 1 and w member 2, after
  // id; in b, c follows x; Derived's more lives in the extension's group.
  const ComplexTypeDecl& b = *outer.group.elements.at(1)->anonymousComplexTypes.at(0);
  const ComplexTypeDecl& c = *b.group.elements.at(1)->anonymousComplexTypes.at(0);
  const ComplexTypeDecl& w = *outer.group.elements.at(2)->anonymousComplexTypes.at(0);
  const ComplexTypeDecl& row = *w.group.elements.at(0)->anonymousComplexTypes.at(0);
  const ComplexTypeDecl& e = *schema.FindElement(u"E")->anonymousComplexTypes.at(0);
  const ComplexTypeDecl& d = *e.group.elements.at(0)->anonymousComplexTypes.at(0);
  const ComplexTypeDecl& derived = *schema.FindComplexType(u"Derived");
  const ComplexTypeDecl& more = *derived.Content().Extension().group.elements.at(0)->anonymousComplexTypes.at(0);

  struct Case {
    const char16_t* name;
    const ComplexTypeDecl* type;
  };
  // clang-format off
  const Case cases[] = {
      {u"Outer", &outer},       {u"Outer__b", &b},       {u"Outer__b__c", &c},  {u"Outer__w", &w},
      {u"Outer__w__row", &row}, {u"E", &e},              {u"E__d", &d},         {u"Derived", &derived},
      {u"Derived__more", &more},
      // An element with a named type stands for that type.
      {u"G", &outer},           {u"G__b__c", &c},
      {u"Outer__id", nullptr},  {u"Outer__nothing", nullptr}, {u"Outer__b__c__p", nullptr},
      {u"Nothing", nullptr},    {u"Single__s", nullptr},
  };
  // clang-format on
  for (const auto& c2 : cases) {
    SCOPED_TRACE(U8(c2.name));
    // Every listed name resolves to the very object it was built from; G names Outer, so G__b__c
    // reaches c. Typed members such as id and p, an unknown member and the one-member Single__s
    // give nullptr.
    EXPECT_EQ(FindStructure(set, {u"urn:t", c2.name}), c2.type);
  }
  // No fallback to another schema here.
  EXPECT_EQ(FindStructure(set, {u"urn:undeclared", u"Outer"}), nullptr);
  // FindNestedType takes a member path relative to the type, without the owner's name, so b__c
  // reaches c and a path with an unknown step gives nullptr.
  EXPECT_EQ(FindNestedType(outer, u"b__c"), &c);
  EXPECT_EQ(FindNestedType(outer, u"plain"), outer.group.elements.at(3)->anonymousComplexTypes.at(0).get());
  EXPECT_EQ(FindNestedType(outer, u"b__nothing"), nullptr);
}

TEST(TypeQueriesTest, NestedLookupTakesTheLastMemberOfTheName) {
  TypesRoot root;
  const SchemaSet& set =
      Read(root, Sequence("<xsd:element name='m'><xsd:complexType><xsd:sequence><xsd:element name='first'/>"
                          "<xsd:element name='one'/></xsd:sequence></xsd:complexType></xsd:element>"
                          "<xsd:element name='m'><xsd:complexType><xsd:sequence><xsd:element name='second'/>"
                          "<xsd:element name='two'/></xsd:sequence></xsd:complexType></xsd:element>"));
  const SchemaRecord& schema = *set.FindSchema(u"urn:t");
  // Both members named m produce T__m, so the name appears twice, and FindStructure returns the
  // type of the second m, whose first member is second.
  EXPECT_EQ(StructureTypeNames(schema), (std::vector<std::u16string>{u"T", u"T__m", u"T__m"}));
  const ComplexTypeDecl* found = FindStructure(set, {u"urn:t", u"T__m"});
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(U8(found->group.elements.at(0)->name), "second");
}

TEST(TypeQueriesTest, ArrayItemDefinition) {
  struct Case {
    const char* label;
    std::string declarations;
    const char16_t* name;
    bool found;
    std::string item;
    bool isRef;
    bool soapEncoded;
  };
  // Builds type A as an encoded array with the given group placed before the arrayType attribute
  // inside the restriction.
  const auto encoded = [](const char* arrayType, const char* group) {
    return std::string("<xsd:complexType name='A'><xsd:complexContent><xsd:restriction base='soapenc:Array'>") + group +
           "<xsd:attribute ref='soapenc:arrayType' wsdl:arrayType='" + arrayType +
           "'/></xsd:restriction></xsd:complexContent></xsd:complexType>";
  };
  // An own element gives its unqualified name, a reference gives the referenced name with isRef,
  // and a wildcard gives its id in its namespace, or any in no namespace. A type with no particle
  // and a global element have no definition; the cases built with encoded set soapEncoded.
  const Case cases[] = {
      {"own member", Sequence("<xsd:element name='item' type='xsd:int' maxOccurs='unbounded'/>"), u"T", true, "{}item",
       false, false},
      {"referenced member", Sequence("<xsd:element ref='other:Item' maxOccurs='unbounded'/>"), u"T", true,
       "{urn:other}Item", true, false},
      {"wildcard with id and namespace", Sequence("<xsd:any id='entry' namespace='urn:x'/>"), u"T", true,
       "{urn:x}entry", false, false},
      {"wildcard without id", Sequence("<xsd:any/>"), u"T", true, "{}any", false, false},
      {"no particle", "<xsd:complexType name='T'/>", u"T", false, "", false, false},
      {"dimensions with a comma", encoded("xsd:string[,]", ""), u"A", true, "{" + std::string(kXsd) + "},", false,
       true},
      {"one dimension and no group", encoded("xsd:string[]", ""), u"A", true, "{} ", false, true},
      {"one dimension and a restriction group",
       encoded("xsd:string[]", "<xsd:sequence><xsd:element name='a'/><xsd:element ref='other:b'/></xsd:sequence>"),
       u"A", true, "{urn:other}ab", false, true},
      {"one dimension and wildcards",
       encoded("xsd:string[]", "<xsd:sequence><xsd:any id='p'/><xsd:any namespace='urn:y'/></xsd:sequence>"), u"A",
       true, "{urn:y}pany", false, true},
      {"global element", "<xsd:element name='E' type='xsd:int'/>", u"E", false, "", false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    TypesRoot root;
    const auto result = ArrayItemDefinition(Read(root, c.declarations), {u"urn:t", c.name});
    ASSERT_EQ(result.has_value(), c.found);
    if (!result) continue;
    EXPECT_EQ(Text(result->item), c.item);
    EXPECT_EQ(result->isRef, c.isRef);
    EXPECT_EQ(result->soapEncoded, c.soapEncoded);
  }
  // An empty set has no definition for any name.
  EXPECT_FALSE(ArrayItemDefinition(SchemaSet(), {u"urn:t", u"T"}).has_value());
}

}  // namespace
}  // namespace kx::test
