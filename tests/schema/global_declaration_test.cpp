// Resolution of a name to its global declaration: the order complex type, element,
// simple type; the kinds a lookup leaves out; the two ways of matching an element; and
// the fallback to the first schema, which an exact lookup refuses.
#include <gtest/gtest.h>

#include <string>

#include "schema/global_declaration.h"
#include "schema_test_support.h"

namespace kx::test {
namespace {

// urn:a sorts first, so it answers for any undeclared namespace.
const std::string kSchemas = InTypes(
    "<xsd:schema targetNamespace='urn:a'>"
    "<xsd:complexType name='A'/><xsd:element name='AE' type='xsd:int'/>"
    "</xsd:schema>"
    "<xsd:schema targetNamespace='urn:t'>"
    "<xsd:complexType name='All'/><xsd:element name='All' type='xsd:int'/>"
    "<xsd:simpleType name='All'><xsd:restriction base='xsd:int'/></xsd:simpleType>"
    "<xsd:element name='ElementAndSimple' type='xsd:int'/>"
    "<xsd:simpleType name='ElementAndSimple'><xsd:restriction base='xsd:int'/></xsd:simpleType>"
    "<xsd:simpleType name='Simple'><xsd:restriction base='xsd:int'/></xsd:simpleType>"
    "<xsd:element name='E' type='xsd:int'/>"
    "</xsd:schema>");

// "kind in namespace", after checking that only the pointer of that kind is set and that
// it is the declaration of that name in that schema.
std::string Describe(const GlobalDeclaration& found, std::u16string_view localName) {
  // A result with no schema must also have kind None; this is how both an exact lookup in an
  // undeclared namespace and an empty set show up.
  if (found.schema == nullptr) {
    EXPECT_EQ(found.kind, GlobalKind::None);
    return "no schema";
  }
  const SchemaRecord& schema = *found.schema;
  // Each of these three lines requires the pointer of the reported kind to equal what the
  // answering schema's own Find returns for the same local name, and the other two to be null; for
  // example, kind Element for "All" in urn:t needs element == FindElement(u"All"), with
  // complexType and simpleType null.
  EXPECT_EQ(found.complexType, found.kind == GlobalKind::ComplexType ? schema.FindComplexType(localName) : nullptr);
  EXPECT_EQ(found.element, found.kind == GlobalKind::Element ? schema.FindElement(localName) : nullptr);
  EXPECT_EQ(found.simpleType, found.kind == GlobalKind::SimpleType ? schema.FindSimpleType(localName) : nullptr);
  // Indexed by the integer value of kind, so the labels follow the enum's order starting at None.
  const char* kinds[] = {"none", "complex type", "element", "simple type"};
  // The namespace shown is the schema that answered, not the one asked for, so a fallback lookup
  // in urn:undeclared reports urn:a.
  return std::string(kinds[static_cast<int>(found.kind)]) + " in " + U8(schema.targetNamespace);
}

TEST(GlobalDeclarationTest, ResolvesInOrderWithinTheKindsAsked) {
  TypesRoot root;
  Parse(root, kSchemas);
  const SchemaSet& set = root.types.Schemas();
  // Designated initializers leave every unnamed field at GlobalLookup's default, which, judging by
  // the cases below, searches complex types, elements in their own namespace only, and simple
  // types, and falls back to the first schema.
  constexpr GlobalLookup kNoComplexType{.complexTypes = false};
  constexpr GlobalLookup kOnlySimpleType{.complexTypes = false, .elements = ElementMatch::Skip};
  constexpr GlobalLookup kNoElement{.elements = ElementMatch::Skip};
  // Matches elements by local name, leaves simple types out and refuses the fallback, so only the
  // namespace asked for can answer.
  constexpr GlobalLookup kExact{.elements = ElementMatch::ByLocalName, .simpleTypes = false, .exactNamespace = true};
  struct Case {
    const char* label;
    const char16_t* ns;
    const char16_t* name;
    GlobalLookup lookup;
    std::string expected;
  };
  // "All" is declared as all three kinds in urn:t, so switching off complex types and then
  // elements walks the resolution order one kind at a time.
  const Case cases[] = {
      {"a complex type hides the rest", u"urn:t", u"All", {}, "complex type in urn:t"},
      {"then an element", u"urn:t", u"All", kNoComplexType, "element in urn:t"},
      {"then a simple type", u"urn:t", u"All", kOnlySimpleType, "simple type in urn:t"},
      {"an element hides a simple type", u"urn:t", u"ElementAndSimple", {}, "element in urn:t"},
      {"unless elements are skipped", u"urn:t", u"ElementAndSimple", kNoElement, "simple type in urn:t"},
      {"simple types left out", u"urn:t", u"Simple", kComplexTypeOrElement, "none in urn:t"},
      {"only complex types", u"urn:t", u"E", kComplexTypeOnly, "none in urn:t"},
      {"an element alone", u"urn:t", u"All", kElementByLocalName, "element in urn:t"},
      {"nothing of the name", u"urn:t", u"Nothing", {}, "none in urn:t"},
      {"an undeclared namespace falls back to the first schema", u"urn:undeclared", u"A", {}, "complex type in urn:a"},
      {"an element keeps its own namespace", u"urn:undeclared", u"AE", {}, "none in urn:a"},
      {"unless matched by local name", u"urn:undeclared", u"AE", kElementByLocalName, "element in urn:a"},
      {"an exact lookup has no fallback", u"urn:undeclared", u"A", kExact, "no schema"},
      {"an exact lookup in its namespace", u"urn:a", u"AE", kExact, "element in urn:a"},
  };
  for (const Case& c : cases) {
    // Each failing expectation is labelled with the case that produced it.
    SCOPED_TRACE(c.label);
    // The local name is passed again so Describe can look the same name up in whichever schema
    // answered.
    EXPECT_EQ(Describe(ResolveGlobal(set, {c.ns, c.name}, c.lookup), c.name), c.expected);
  }
}

// With no schema at all there is nothing to fall back to, even without exactNamespace; the lookup
// uses the default argument.
TEST(GlobalDeclarationTest, NothingWithoutASchema) {
  const SchemaSet empty;
  EXPECT_EQ(Describe(ResolveGlobal(empty, {u"urn:t", u"All"}), u"All"), "no schema");
}

// A QualifiedName value is passed directly instead of a braced pair.
TEST(GlobalDeclarationTest, TakesAQualifiedNameAsItIs) {
  TypesRoot root;
  Parse(root, kSchemas);
  const QualifiedName name{u"urn:t", u"E"};
  EXPECT_EQ(Describe(ResolveGlobal(root.types.Schemas(), name), name.localName), "element in urn:t");
}

}  // namespace
}  // namespace kx::test
