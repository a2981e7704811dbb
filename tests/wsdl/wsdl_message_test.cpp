// Messages and parts: ordering keys, part names, the first part, and the unwrapping of
// parts that name a wrapper element.
#include "wsdl/wsdl_message.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "base/utf8.h"
#include "wsdl_reading_support.h"

namespace kx {
namespace {

using test::ReadModel;
using test::Wsdl;

// kTns is the namespace of the schema in kTypes; kXsd is the XML Schema namespace in which
// built-in types such as xsd:int resolve.
const std::u16string kTns = u"urn:t";
const std::u16string kXsd = u"http://www.w3.org/2001/XMLSchema";

// The schema every unwrapping case reads its elements from.
const std::string kTypes = R"(<types><xsd:schema targetNamespace='urn:t'>
  <xsd:element name='known' type='xsd:int'/>
  <xsd:element name='Wrapper'><xsd:complexType>
    <xsd:sequence>
      <xsd:element name='a' type='xsd:string'/>
      <xsd:any/>
      <xsd:element ref='tns:known'/>
      <xsd:any id='x'/>
    </xsd:sequence>
    <xsd:attribute name='at' type='xsd:boolean'/>
  </xsd:complexType></xsd:element>
  <xsd:element name='Elements'><xsd:complexType><xsd:sequence>
    <xsd:element name='e1' type='xsd:int'/><xsd:element name='e2' type='xsd:long'/>
  </xsd:sequence></xsd:complexType></xsd:element>
  <xsd:element name='Wildcards'><xsd:complexType><xsd:sequence>
    <xsd:element name='e' type='xsd:int'/><xsd:any id='w1'/><xsd:any id='w2'/>
  </xsd:sequence></xsd:complexType></xsd:element>
  <xsd:element name='Empty'><xsd:complexType/></xsd:element>
  <xsd:element name='EmptySequence'><xsd:complexType><xsd:sequence/></xsd:complexType></xsd:element>
  <xsd:element name='NoComplexType'><xsd:simpleType><xsd:restriction base='xsd:string'/></xsd:simpleType>
  </xsd:element>
  <xsd:element name='AttributesOnly'><xsd:complexType>
    <xsd:attribute name='only' type='xsd:string'/>
  </xsd:complexType></xsd:element>
  <xsd:element name='Restricted'><xsd:complexType>
    <xsd:sequence><xsd:element name='own' type='xsd:int'/></xsd:sequence>
    <xsd:complexContent><xsd:restriction base='tns:Base'>
      <xsd:sequence><xsd:element name='res' type='xsd:short'/></xsd:sequence>
    </xsd:restriction></xsd:complexContent>
  </xsd:complexType></xsd:element>
  <xsd:element name='EmptyRestriction'><xsd:complexType>
    <xsd:sequence><xsd:element name='own' type='xsd:int'/></xsd:sequence>
    <xsd:complexContent><xsd:restriction base='tns:Base'/></xsd:complexContent>
  </xsd:complexType></xsd:element>
  <xsd:element name='Inner'><xsd:complexType><xsd:sequence>
    <xsd:element name='outer'><xsd:complexType><xsd:sequence>
      <xsd:element name='inner' type='xsd:int'/>
    </xsd:sequence></xsd:complexType></xsd:element>
    <xsd:element name='deep'><xsd:complexType><xsd:sequence>
      <xsd:element name='mid'><xsd:complexType><xsd:sequence>
        <xsd:element name='leaf' type='xsd:long'/>
      </xsd:sequence></xsd:complexType></xsd:element>
    </xsd:sequence></xsd:complexType></xsd:element>
    <xsd:element name='pair'><xsd:complexType><xsd:sequence>
      <xsd:element name='p1' type='xsd:int'/><xsd:element name='p2' type='xsd:int'/>
    </xsd:sequence></xsd:complexType></xsd:element>
    <xsd:element name='extended'><xsd:complexType><xsd:complexContent>
      <xsd:extension base='tns:Base'/>
    </xsd:complexContent></xsd:complexType></xsd:element>
    <xsd:element name='wild'><xsd:complexType><xsd:sequence><xsd:any id='ignored'/></xsd:sequence>
    </xsd:complexType></xsd:element>
    <xsd:element name='twice'>
      <xsd:complexType><xsd:sequence><xsd:element name='first' type='xsd:int'/></xsd:sequence></xsd:complexType>
      <xsd:complexType><xsd:sequence><xsd:element name='last' type='xsd:int'/></xsd:sequence></xsd:complexType>
    </xsd:element>
    <xsd:element name='stopped'>
      <xsd:complexType><xsd:sequence><xsd:element name='kept' type='xsd:int'/></xsd:sequence></xsd:complexType>
      <xsd:complexType><xsd:sequence>
        <xsd:element name='s1' type='xsd:int'/><xsd:element name='s2' type='xsd:int'/>
      </xsd:sequence></xsd:complexType>
      <xsd:complexType><xsd:sequence><xsd:element name='unseen' type='xsd:int'/></xsd:sequence></xsd:complexType>
    </xsd:element>
  </xsd:sequence>
  <xsd:attribute><xsd:complexType><xsd:sequence><xsd:any id='anonymous'/></xsd:sequence></xsd:complexType>
  </xsd:attribute>
  </xsd:complexType></xsd:element>
</xsd:schema></types>)";

// Reads a model whose message m holds the given parts after kTypes, so each tns: element named in
// the tests is declared.
std::unique_ptr<WsdlModel> ReadMessage(const std::string& parts) {
  return ReadModel(Wsdl(kTypes + "<message name='m'>" + parts + "</message>"));
}

// Collects the key text of each ordered entry, in the order OrderedEntries yields them.
std::vector<std::u16string> OrderedKeys(const WsdlMessage& message) {
  std::vector<std::u16string> keys;
  for (const auto& entry : message.OrderedEntries()) keys.push_back(entry->first);
  return keys;
}

// Parts() yields names in the map's order; the tests expect alphabetical order, not document
// order.
std::vector<std::u16string> PartKeys(const WsdlMessage& message) {
  std::vector<std::u16string> keys;
  for (const auto& [name, part] : message.Parts()) keys.push_back(name);
  return keys;
}

// The working type of each ordered entry, in entry order.
std::vector<QualifiedName> OrderedTypes(const WsdlMessage& message) {
  std::vector<QualifiedName> types;
  for (const auto& entry : message.OrderedEntries()) types.push_back(entry->second->Type());
  return types;
}

TEST(WsdlMessageTest, OrderedKeysFollowDocumentOrder) {
  const auto model = ReadMessage(
      "<part name='c' type='xsd:int'/><part name='a' type='tns:T'/>"
      "<part name='b' type='xsd:string'/>");
  const WsdlMessage& message = *model->Definitions().FindMessage(u"m");
  EXPECT_EQ(message.Name(), u"m");
  // Each key is one more 'z' than the position, then an underscore and the part name: c at
  // position 0 gives z_c, a at 1 gives zz_a, and b at 2 gives zzz_b.
  EXPECT_EQ(OrderedKeys(message), (std::vector<std::u16string>{u"z_c", u"zz_a", u"zzz_b"}));
  std::vector<std::u16string> composed;
  for (std::size_t i = 0; i < message.OrderedParts().size(); ++i) {
    // Key(i) composes the same text from an ordered part and its index, and must match the stored
    // entries.
    composed.push_back(message.OrderedParts()[i].Key(i).Text());
  }
  EXPECT_EQ(composed, OrderedKeys(message));
  // Parts are keyed by name alone and come back alphabetically.
  EXPECT_EQ(PartKeys(message), (std::vector<std::u16string>{u"a", u"b", u"c"}));
  EXPECT_EQ(message.PartNames(), u"c a b");
  ASSERT_NE(message.FirstPart(), nullptr);
  // FirstPart is the first part read in document order, c, not the alphabetically first one.
  EXPECT_EQ(message.FirstPart(), message.FindPart(u"c"));
  EXPECT_FALSE(message.Wrapped());

  const WsdlPart& a = *message.FindPart(u"a");
  EXPECT_EQ(a.Name(), u"a");
  EXPECT_EQ(a.Kind(), PartKind::Type);
  EXPECT_EQ(a.Type(), (QualifiedName{kTns, u"T"}));
  // For a type part, the working type equals the declared one.
  EXPECT_EQ(a.DeclaredType(), a.Type());
  EXPECT_TRUE(a.Element().Empty());
  // The ordered entry is the part itself.
  EXPECT_EQ(message.FindOrderedPart(OrderingKey{1, u"a"}), &a);
  // A key with the right count but the wrong name, and one with the right name but the wrong
  // count, both miss.
  EXPECT_EQ(message.FindOrderedPart(OrderingKey{1, u"c"}), nullptr);
  EXPECT_EQ(message.FindOrderedPart(OrderingKey{3, u"a"}), nullptr);
}

TEST(WsdlMessageTest, ARepeatedPartNameKeepsTheFirstPartButIsListedAgain) {
  // The second 'a' does not replace the first in Parts, which keeps xsd:int, but it gets an
  // ordered entry of its own at the next position with its own xsd:string type.
  const auto model = ReadMessage("<part name='a' type='xsd:int'/><part name='a' type='xsd:string'/>");
  const WsdlMessage& message = *model->Definitions().FindMessage(u"m");
  EXPECT_EQ(message.Parts().size(), 1u);
  EXPECT_EQ(message.FindPart(u"a")->Type(), (QualifiedName{kXsd, u"int"}));
  EXPECT_EQ(OrderedKeys(message), (std::vector<std::u16string>{u"z_a", u"zz_a"}));
  EXPECT_EQ(OrderedTypes(message), (std::vector<QualifiedName>{{kXsd, u"int"}, {kXsd, u"string"}}));
  // PartNames follows the ordered entries, so the repeated name appears twice.
  EXPECT_EQ(message.PartNames(), u"a a");
}

TEST(WsdlMessageTest, AnElementOfNamedTypeBecomesATypePart) {
  // 'known' has the named type xsd:int, so the part becomes a type part of that type; the element
  // moves to DeclaredElement and Element() is left empty.
  const auto model = ReadMessage("<part name='p' element='tns:known'/>");
  const WsdlMessage& message = *model->Definitions().FindMessage(u"m");
  const WsdlPart& part = *message.FindPart(u"p");
  EXPECT_EQ(part.Kind(), PartKind::Type);
  EXPECT_EQ(part.Type(), (QualifiedName{kXsd, u"int"}));
  EXPECT_TRUE(part.Element().Empty());
  EXPECT_EQ(part.DeclaredElement(), (QualifiedName{kTns, u"known"}));
  EXPECT_TRUE(part.DeclaredType().Empty());
  EXPECT_EQ(OrderedKeys(message), (std::vector<std::u16string>{u"z_p"}));
  EXPECT_EQ(message.FirstPart(), &part);
  // The message is not counted as wrapped, yet WrapperElement still records the element.
  EXPECT_FALSE(message.Wrapped());
  EXPECT_EQ(message.WrapperElement(), (QualifiedName{kTns, u"known"}));
}

TEST(WsdlMessageTest, AWrapperIsUnwrappedIntoElementsThenWildcardsThenAttributes) {
  // The wrapper holds, in document order, element a, a wildcard, a ref to known, a wildcard with
  // id x and attribute at; the keys instead run elements first, then wildcards, then attributes.
  const auto model = ReadMessage("<part name='parameters' element='tns:Wrapper'/>");
  const WsdlMessage& message = *model->Definitions().FindMessage(u"m");
  EXPECT_EQ(OrderedKeys(message),
            (std::vector<std::u16string>{u"z_a", u"zz_known", u"zzz_any", u"zzzz_x", u"zzzzz_at"}));
  // A wildcard without an id is named 'any'; one with an id takes the id.
  EXPECT_EQ(message.PartNames(), u"a known any x at");
  EXPECT_EQ(PartKeys(message), (std::vector<std::u16string>{u"a", u"any", u"at", u"known", u"x"}));
  // A ref particle's type is the referenced element's name, not that element's xsd:int; wildcards
  // are typed xsd:string.
  EXPECT_EQ(OrderedTypes(message),
            (std::vector<QualifiedName>{
                {kXsd, u"string"}, {kTns, u"known"}, {kXsd, u"string"}, {kXsd, u"string"}, {kXsd, u"boolean"}}));
  EXPECT_TRUE(message.Wrapped());
  EXPECT_EQ(message.WrapperElement(), (QualifiedName{kTns, u"Wrapper"}));
  // Every unwrapped part is a copy of the wrapper part with a working type of its own.
  for (const auto& [name, part] : message.Parts()) {
    SCOPED_TRACE(std::string(name.begin(), name.end()));
    // Each copy keeps the wrapper part's name, namespace and declared element; the map key, not
    // Name(), identifies the member.
    EXPECT_EQ(part->Name(), u"parameters");
    EXPECT_EQ(part->DeclaredElement(), (QualifiedName{kTns, u"Wrapper"}));
    EXPECT_TRUE(part->Element().Empty());
    EXPECT_EQ(part->GetNamespace(), kTns);
  }
  // The wrapper part itself is not entered under its own name.
  EXPECT_EQ(message.FindPart(u"parameters"), nullptr);
  // The first part is the ordered copy made for the last particle: the attribute.
  EXPECT_EQ(message.FirstPart(), message.FindOrderedPart(OrderingKey{4, u"at"}));
}

TEST(WsdlMessageTest, TheFirstPartOfAnUnwrappedMessageIsItsLastParticle) {
  struct Case {
    const char* element;
    std::u16string lastKey;
  };
  // Elements ends on its second element, Wildcards on its second wildcard w2, and AttributesOnly
  // on its only attribute, which as the sole particle comes right after the part before.
  const Case cases[] = {
      {"Elements", u"zz_e2"},
      {"Wildcards", u"zzz_w2"},
      {"AttributesOnly", u"z_only"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.element);
    const auto model = ReadMessage(
        "<part name='before' type='xsd:int'/><part name='w' element='tns:" + std::string(c.element) + "'/>");
    const WsdlMessage& message = *model->Definitions().FindMessage(u"m");
    // The key count runs on from the part before.
    const std::u16string text = u"z" + c.lastKey;
    // Parse reads the count of 'z' and the name back; for Elements, zzz_e2 gives position 2, after
    // 'before' at 0 and e1 at 1.
    const std::optional<OrderingKey> key = OrderingKey::Parse(text);
    ASSERT_TRUE(key.has_value());
    ASSERT_NE(message.FindOrderedPart(*key), nullptr);
    // FirstPart ends on the last unwrapped particle, not on 'before', which was read first.
    EXPECT_EQ(message.FirstPart(), message.FindOrderedPart(*key));
    EXPECT_TRUE(message.Wrapped());
  }
}

TEST(WsdlMessageTest, AWrapperWithoutParticlesLeavesNoPartAndNoFirstPart) {
  // Empty has a complexType with no content, EmptySequence has an empty sequence, and
  // NoComplexType has only a simpleType; none of them yields a particle.
  for (const char* element : {"Empty", "EmptySequence", "NoComplexType"}) {
    SCOPED_TRACE(element);
    const auto model =
        ReadMessage("<part name='x' type='xsd:int'/><part name='w' element='tns:" + std::string(element) + "'/>");
    const WsdlMessage& message = *model->Definitions().FindMessage(u"m");
    EXPECT_EQ(PartKeys(message), (std::vector<std::u16string>{u"x"}));
    EXPECT_EQ(OrderedKeys(message), (std::vector<std::u16string>{u"z_x"}));
    EXPECT_EQ(message.PartNames(), u"x");
    EXPECT_EQ(message.FirstPart(), nullptr);  // cleared, although x came first
    // Wrapped is set even though nothing was unwrapped.
    EXPECT_TRUE(message.Wrapped());
    // The expected name widens the case name character by character, which holds for these ASCII
    // names.
    EXPECT_EQ(message.WrapperElement(), (QualifiedName{kTns, std::u16string(element, element + strlen(element))}));
  }
}

TEST(WsdlMessageTest, TheRestrictionGroupIsUsedWhenItHoldsParticles) {
  struct Case {
    const char* element;
    std::vector<std::u16string> keys;
  };
  // Restricted has both its own sequence and a restriction sequence, and yields only res;
  // EmptyRestriction's restriction has no particles, so its own sequence gives own.
  const Case cases[] = {
      {"Restricted", {u"z_res"}},
      {"EmptyRestriction", {u"z_own"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.element);
    const auto model = ReadMessage("<part name='w' element='tns:" + std::string(c.element) + "'/>");
    EXPECT_EQ(OrderedKeys(*model->Definitions().FindMessage(u"m")), c.keys);
  }
}

TEST(WsdlMessageTest, AnUntypedParticleWithOneInnerParticleTakesTheInnerName) {
  const auto model = ReadMessage("<part name='w' element='tns:Inner'/>");
  const WsdlMessage& message = *model->Definitions().FindMessage(u"m");
  // outer has one inner particle and takes 'inner'; deep reaches 'leaf' through mid, so the rule
  // repeats downward; pair has two particles and keeps its name; extended has no particles and
  // wild has only a wildcard, so both keep their names; twice takes 'last' from its second complex
  // type; stopped keeps 'kept', because its second complex type with two particles ends the search
  // before 'unseen'; the nameless attribute takes its wildcard's id.
  EXPECT_EQ(message.PartNames(), u"inner leaf pair extended wild last kept anonymous");
  EXPECT_EQ(message.FindPart(u"inner")->Type(), (QualifiedName{kXsd, u"int"}));
  EXPECT_EQ(message.FindPart(u"leaf")->Type(), (QualifiedName{kXsd, u"long"}));
  // A particle that keeps its own name because it holds several members gets an empty namespace
  // and its own name as its type.
  EXPECT_EQ(message.FindPart(u"pair")->Type(), (QualifiedName{u"", u"pair"}));  // a nested structure
}

TEST(WsdlMessageTest, ALaterPartDecidesTheWrappedFlag) {
  struct Case {
    const char* parts;
    bool wrapped;
  };
  // Only the last part read decides. A wrapper followed by a type part, by a named-type element,
  // or by a part with neither attribute ends unwrapped, while a type part followed by the wrapper
  // ends wrapped.
  const Case cases[] = {
      {"<part name='w' element='tns:Elements'/><part name='t' type='xsd:int'/>", false},
      {"<part name='t' type='xsd:int'/><part name='w' element='tns:Elements'/>", true},
      {"<part name='w' element='tns:Elements'/><part name='k' element='tns:known'/>", false},
      {"<part name='w' element='tns:Elements'/><part name='none'/>", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.parts);
    const auto model = ReadMessage(c.parts);
    EXPECT_EQ(model->Definitions().FindMessage(u"m")->Wrapped(), c.wrapped);
  }
}

TEST(WsdlMessageTest, APartWithNeitherTypeNorElementIsNotEntered) {
  const auto model = ReadMessage("<part name='none'/><part name='t' type='xsd:int'/>");
  const WsdlMessage& message = *model->Definitions().FindMessage(u"m");
  // 'none' has neither a type nor an element, so it is left out of Parts and of the listing, yet
  // FirstPart below still points to it with Kind None.
  EXPECT_EQ(PartKeys(message), (std::vector<std::u16string>{u"t"}));
  EXPECT_EQ(message.PartNames(), u"t");
  ASSERT_NE(message.FirstPart(), nullptr);  // still the first part read
  EXPECT_EQ(message.FirstPart()->Name(), u"none");
  EXPECT_EQ(message.FirstPart()->Kind(), PartKind::None);
}

TEST(WsdlMessageTest, ElementAfterTypeMakesAnElementPart) {
  // Type is written before element; the element's named type xsd:int becomes the working type,
  // while both declarations are kept.
  const auto model = ReadMessage("<part name='p' type='xsd:string' element='tns:known'/>");
  const WsdlPart& part = *model->Definitions().FindMessage(u"m")->FindPart(u"p");
  EXPECT_EQ(part.DeclaredType(), (QualifiedName{kXsd, u"string"}));
  EXPECT_EQ(part.DeclaredElement(), (QualifiedName{kTns, u"known"}));
  EXPECT_EQ(part.Type(), (QualifiedName{kXsd, u"int"}));  // the element's type replaced it
}

// A wrapper of many members: every member is entered once, in order, under its own
// position, and the listing names each one by the key of its position. The entries keep
// no text of their own (they view the parts map's names), and each key text is composed
// from the one before it, so neither grows with the square of the member count.
TEST(WsdlMessageTest, AWideWrapperListsEveryMemberByPosition) {
  constexpr std::size_t kMembers = 20000;
  std::string members;
  for (std::size_t i = 0; i < kMembers; ++i)
    members += "<xsd:element name='m" + std::to_string(i) + "' type='xsd:int'/>";
  const auto model =
      ReadModel(Wsdl("<types><xsd:schema targetNamespace='urn:t'><xsd:element name='Wide'>"
                     "<xsd:complexType><xsd:sequence>" +
                     members +
                     "</xsd:sequence></xsd:complexType></xsd:element></xsd:schema></types>"
                     "<message name='m'><part name='before' type='xsd:string'/>"
                     "<part name='w' element='tns:Wide'/></message>"));
  const WsdlMessage& message = *model->Definitions().FindMessage(u"m");
  const std::vector<OrderedPart>& ordered = message.OrderedParts();
  // The part before plus one entry per member, both in the ordered list and in Parts, since all
  // the member names are distinct.
  ASSERT_EQ(ordered.size(), kMembers + 1);
  ASSERT_EQ(message.Parts().size(), kMembers + 1);
  // 'before' takes position 0, so member mk sits at position k+1; for example, m0 is at 1.
  EXPECT_EQ(ordered.front().name, u"before");
  for (std::size_t i = 1; i <= kMembers; ++i) {
    const std::u16string name = u"m" + DecodeUtf8(std::to_string(i - 1));
    ASSERT_EQ(ordered[i].name, name) << i;
    const auto byName = message.Parts().find(name);
    ASSERT_NE(byName, message.Parts().end());
    // Same data pointer: the ordered entry's name views the string held as the Parts map key
    // instead of keeping a copy of its own.
    ASSERT_EQ(ordered[i].name.data(), byName->first.data()) << i;
    ASSERT_EQ(ordered[i].part, byName->second.get()) << i;
    // Key(i) for position i must find exactly this part.
    ASSERT_EQ(message.FindOrderedPart(ordered[i].Key(i)), ordered[i].part) << i;
  }
  // FirstPart is the last member's entry, as in any unwrapped message.
  EXPECT_EQ(message.FirstPart(), ordered.back().part);

  std::size_t position = 0;
  // Walks the entries again and parses each key text back, comparing its count and name with the
  // ordered part at the same position.
  for (const auto& entry : message.OrderedEntries()) {
    const std::u16string_view key = entry->first;
    const std::optional<OrderingKey> parsed = OrderingKey::Parse(key);
    ASSERT_TRUE(parsed.has_value()) << position;
    ASSERT_EQ(*parsed, ordered[position].Key(position));
    ASSERT_EQ(entry->second, ordered[position].part);
    ++position;
  }
  // Every ordered part has exactly one entry.
  EXPECT_EQ(position, ordered.size());
  // The last key, in full.
  EXPECT_EQ(ordered.back().Key(kMembers).Text(), std::u16string(kMembers + 1, u'z') + u"_m19999");
  // A key whose count or name is off finds nothing.
  EXPECT_EQ(message.FindOrderedPart(OrderingKey{1, u"m1"}), nullptr);
  EXPECT_EQ(message.FindOrderedPart(OrderingKey{kMembers + 1, u"m0"}), nullptr);
}

}  // namespace
}  // namespace kx
