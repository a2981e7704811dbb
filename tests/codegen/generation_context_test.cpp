// The structure list of a generation context names and resolves each structure name of a
// schema as the schema's own look-ups do, one name at a time: a complex type first, then
// a global element, then a nested path. Schemas are made here at random from few names,
// so that elements share names with complex types, anonymous types nest and repeat, and
// the map orders of types and elements interleave.
#include "codegen/generation_context.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <random>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "component/wsdl_client.h"
#include "schema/type_queries.h"
#include "schema/type_rules.h"
#include "test_paths.h"
#include "wsdl/wsdl_model.h"

namespace kx::codegen {
namespace {

// What a structure name resolves to, one look-up after another.
StructureCandidate LookedUp(const SchemaSet& schemas, const SchemaRecord& schema, std::u16string_view name) {
  if (const ComplexTypeDecl* type = schema.FindComplexType(name)) {
    const bool array = ComplexTypeBase(*type).localName == kArrayTypeName;
    return StructureCandidate{name, type, !array, !array};
  }
  if (const SchemaElementDecl* element = schema.FindElement(name)) {
    const ElementShapeResult shape = ElementShape(*element);
    const ComplexTypeDecl* type =
        element->anonymousComplexTypes.empty() ? nullptr : element->anonymousComplexTypes.front().get();
    return StructureCandidate{name, type, shape.isStruct && !shape.isArray && type != nullptr, shape.isStruct};
  }
  if (const ComplexTypeDecl* nested = FindStructure(schemas, {schema.targetNamespace, name})) {
    return StructureCandidate{name, nested, true, true};
  }
  return StructureCandidate{name};
}

class SchemaMaker {
 public:
  explicit SchemaMaker(unsigned seed) : random_(seed) {}

  std::string Schema() {
    std::string text;
    const int globals = 2 + Pick(10);
    for (int i = 0; i < globals; ++i) {
      if (Pick(2) == 0) {
        text += "<xsd:complexType name='" + Name() + "'>" + Content(1) + "</xsd:complexType>";
      } else {
        text += "<xsd:element name='" + Name() + "'>" + AnonymousType(1) + "</xsd:element>";
      }
    }
    return text;
  }

 private:
  int Pick(int count) { return static_cast<int>(random_() % static_cast<unsigned>(count)); }

  // Few names, some prefixes of others, in both letter cases.
  std::string Name() {
    static const char* const kNames[] = {"a", "ab", "a_b", "B", "b", "Ba", "c", "cA"};
    return kNames[Pick(8)];
  }

  std::string AnonymousType(int depth) {
    switch (Pick(3)) {
      case 0: return "<xsd:complexType>" + Content(depth) + "</xsd:complexType>";
      case 1:  // one repeated member: no structure
        return "<xsd:complexType><xsd:sequence><xsd:element name='" + Name() +
               "' type='xsd:int' maxOccurs='unbounded'/></xsd:sequence></xsd:complexType>";
      default: return "";  // a type of its own
    }
  }

  // A sequence of members: named types, and anonymous types nesting down to depth 3.
  std::string Content(int depth) {
    std::string members;
    const int count = Pick(4);
    for (int i = 0; i < count; ++i) {
      const std::string name = Name();
      if (depth < 3 && Pick(2) == 0) {
        const std::string inner = AnonymousType(depth + 1);
        members += "<xsd:element name='" + name + "'" +
                   (inner.empty() ? " type='xsd:string'/>" : ">" + inner + "</xsd:element>");
      } else {
        members += "<xsd:element name='" + name + "' type='xsd:string'/>";
      }
    }
    return "<xsd:sequence>" + members + "</xsd:sequence>";
  }

  std::mt19937 random_;
};

std::string Description(const std::string& schema) {
  return "<definitions name='D' targetNamespace='urn:t' xmlns='http://schemas.xmlsoap.org/wsdl/'"
         " xmlns:xsd='http://www.w3.org/2001/XMLSchema' xmlns:tns='urn:t'>"
         "<types><xsd:schema targetNamespace='urn:t'>" +
         schema + "</xsd:schema></types></definitions>";
}

TEST(GenerationContextTest, StructuresResolveEachNameAsTheLookUpsDo) {
  for (unsigned seed = 1; seed <= 300; ++seed) {
    SchemaMaker maker(seed);
    const std::string document = Description(maker.Schema());
    SCOPED_TRACE(document);
    WsdlClient client;
    ASSERT_TRUE(client.LoadBytes(test::FileLocation(test::DataPath("codegen/context.wsdl")), document));
    const WsdlDefinitions& definitions = client.Model()->Definitions();
    const SchemaSet& schemas = definitions.Types().Schemas();
    GenerationContext context(definitions);
    for (const auto& [namespaceUri, schema] : schemas.schemas) {
      const std::vector<std::u16string> names = StructureTypeNames(*schema);
      const std::vector<StructureCandidate>& candidates = context.Structures(*schema);
      ASSERT_EQ(candidates.size(), names.size());
      for (std::size_t i = 0; i < names.size(); ++i) {
        const StructureCandidate expected = LookedUp(schemas, *schema, names[i]);
        EXPECT_EQ(candidates[i].name, names[i]);
        EXPECT_EQ(candidates[i].type, expected.type) << i;
        EXPECT_EQ(candidates[i].write, expected.write) << i;
        EXPECT_EQ(candidates[i].describe, expected.describe) << i;
      }
      // A second call answers with the same list.
      EXPECT_EQ(&context.Structures(*schema), &candidates);
    }
  }
}

TEST(GenerationContextTest, MembersAreKeptPerTypeAndParentName) {
  const std::string document = Description(
      "<xsd:complexType name='T'><xsd:sequence><xsd:element name='x' type='xsd:int'/>"
      "<xsd:element name='n'><xsd:complexType><xsd:sequence><xsd:element name='p' type='xsd:int'/>"
      "<xsd:element name='q' type='xsd:string'/></xsd:sequence></xsd:complexType></xsd:element>"
      "</xsd:sequence><xsd:attribute name='a' type='xsd:int'/>"
      "</xsd:complexType>");
  WsdlClient client;
  ASSERT_TRUE(client.LoadBytes(test::FileLocation(test::DataPath("codegen/context.wsdl")), document));
  const WsdlDefinitions& definitions = client.Model()->Definitions();
  const ComplexTypeDecl& type = *definitions.Types().Schemas().schemas.begin()->second->FindComplexType(u"T");
  GenerationContext context(definitions);
  const std::u16string first = u"T";
  const std::u16string second = u"Other";
  const std::span<const MemberEntry> underFirst = context.Members(type, first);
  const std::span<const MemberEntry> underSecond = context.Members(type, second);
  EXPECT_EQ(context.Members(type, first).data(), underFirst.data());
  EXPECT_EQ(context.Members(type, second).data(), underSecond.data());
  for (const auto& [parent, members] : {std::pair{first, underFirst}, std::pair{second, underSecond}}) {
    ASSERT_EQ(members.size(), 3u);
    const std::u16string nested = parent + u"__n";
    const std::u16string_view names[] = {u"x", u"n", u"a"};
    const std::u16string_view types[] = {u"int", nested, u"int"};
    for (std::size_t i = 0; i < members.size(); ++i) {
      EXPECT_EQ(members[i].name, names[i]);
      EXPECT_EQ(members[i].type->name.localName, types[i]);
      EXPECT_FALSE(members[i].repeated);
      EXPECT_TRUE(members[i].plainName);
    }
  }
}

TEST(GenerationContextTest, TypeEntriesAreOnePerNameHoweverTheNamespaceIsGiven) {
  WsdlClient client;
  ASSERT_TRUE(client.LoadBytes(test::FileLocation(test::DataPath("codegen/context.wsdl")), Description("")));
  GenerationContext context(client.Model()->Definitions());
  // Two held texts of each namespace, and namespaces of one length that differ in one unit.
  const std::u16string namespaces[] = {u"", u"urn:a", u"urn:b", u"http://www.w3.org/2001/XMLSchema",
                                       u"http://www.w3.org/2001/XMLSchemb"};
  std::vector<std::u16string> heldCopies(std::begin(namespaces), std::end(namespaces));
  // Local names of every length up to past the longest compared unit by unit, and for each
  // the names that differ from it in one unit.
  std::vector<std::u16string> names;
  for (std::size_t length = 1; length <= 20; ++length) {
    std::u16string name(length, u'n');
    names.push_back(name);
    for (std::size_t at = 0; at < length; ++at) {
      std::u16string other = name;
      other[at] = u'm';
      names.push_back(other);
    }
  }
  std::vector<const GeneratedType*> entries;
  for (std::size_t n = 0; n < std::size(namespaces); ++n) {
    for (const std::u16string& name : names) {
      GeneratedType& entry = context.TypeInHeldNamespace(namespaces[n], name);
      EXPECT_EQ(entry.name.namespaceUri, namespaces[n]);
      EXPECT_EQ(entry.name.localName, name);
      entries.push_back(&entry);
    }
  }
  std::vector<const GeneratedType*> distinct = entries;
  std::sort(distinct.begin(), distinct.end());
  EXPECT_EQ(std::unique(distinct.begin(), distinct.end()), distinct.end());
  // Asked again by the same held texts, by other held texts and by passing copies.
  for (int round = 0; round < 2; ++round) {
    std::size_t index = 0;
    for (std::size_t n = 0; n < std::size(namespaces); ++n) {
      for (const std::u16string& name : names) {
        const std::u16string copy = namespaces[n];
        EXPECT_EQ(&context.TypeInHeldNamespace(namespaces[n], name), entries[index]);
        EXPECT_EQ(&context.TypeInHeldNamespace(heldCopies[n], name), entries[index]);
        EXPECT_EQ(&context.Type(copy, std::u16string(name)), entries[index]);
        ++index;
      }
    }
  }
}

}  // namespace
}  // namespace kx::codegen
