// The part rules that proxy generation shares with the interface questions, asked
// directly of a model read through a client: the namespace a part must carry, the type
// of an element part, the declared type, the by-key in/out tests, the walk over ordered
// parts and the wrapped test.
#include "query/part_rules.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "component/wsdl_client.h"
#include "query/parameters.h"
#include "query/selection.h"
#include "test_paths.h"
#include "wsdl/wsdl_model.h"

namespace kx {
namespace {

const std::u16string kXsd = u"http://www.w3.org/2001/XMLSchema";

QualifiedName Xsd(std::u16string local) { return QualifiedName{kXsd, std::move(local)}; }

const std::string kDescription = R"(<definitions xmlns='http://schemas.xmlsoap.org/wsdl/'
    xmlns:soap='http://schemas.xmlsoap.org/wsdl/soap/'
    xmlns:xsd='http://www.w3.org/2001/XMLSchema' xmlns:tns='urn:el' targetNamespace='urn:el'>
  <types><xsd:schema targetNamespace='urn:el'>
    <xsd:element name='Named' type='xsd:int'/>
    <xsd:element name='Shape'><xsd:complexType><xsd:sequence>
      <xsd:element name='a' type='xsd:int'/><xsd:element name='b' type='xsd:string'/>
    </xsd:sequence></xsd:complexType></xsd:element>
    <xsd:element name='List'><xsd:complexType><xsd:sequence>
      <xsd:element name='item' type='xsd:string' maxOccurs='unbounded'/>
    </xsd:sequence></xsd:complexType></xsd:element>
    <xsd:element name='Single'><xsd:complexType><xsd:sequence>
      <xsd:element name='item' type='xsd:short'/>
    </xsd:sequence></xsd:complexType></xsd:element>
    <xsd:element name='Bare'/>
  </xsd:schema></types>
  <message name='Typed'><part name='t' type='xsd:int'/></message>
  <message name='ByElement'><part name='e' element='tns:Named'/></message>
  <message name='Wrapped'><part name='parameters' element='tns:Shape'/></message>
  <message name='In'><part name='both' type='xsd:string'/><part name='first' type='xsd:int'/></message>
  <message name='Out'><part name='both' type='xsd:string'/><part name='other' type='xsd:int'/></message>
  <message name='Moved'><part name='p' type='xsd:int'/><part name='q' type='xsd:int'/></message>
  <message name='MovedBack'><part name='q' type='xsd:int'/><part name='p' type='xsd:int'/></message>
  <portType name='P'>
    <operation name='Pair'><input message='tns:In'/><output message='tns:Out'/></operation>
    <operation name='Swap'><input message='tns:Moved'/><output message='tns:MovedBack'/></operation>
    <operation name='Wrap'><input message='tns:Wrapped'/><output message='tns:Typed'/></operation>
    <operation name='Element'><input message='tns:ByElement'/><output message='tns:Typed'/></operation>
    <operation name='Lost'><input message='tns:Missing'/></operation>
  </portType>
  <binding name='B' type='tns:P'><soap:binding style='document'/></binding>
  <service name='S'><port name='Q' binding='tns:B'><soap:address location='http://h/p'/></port></service>
</definitions>)";

class PartRulesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(client_.LoadBytes("file:///memory/elements.wsdl", kDescription));
    binding_ = query::SelectedBinding(Definitions(), u"S", u"Q");
    ASSERT_NE(binding_, nullptr);
  }

  const WsdlDefinitions& Definitions() const { return client_.Model()->Definitions(); }
  const SchemaSet& Schemas() const { return Definitions().Types().Schemas(); }
  const WsdlMessage& Message(std::u16string_view name) const {
    const WsdlMessage* message = Definitions().FindMessage(name);
    EXPECT_NE(message, nullptr);
    return *message;
  }
  query::MessagePair Messages(std::u16string_view operation) const {
    return query::OperationMessages(Definitions(), *binding_, operation);
  }

  WsdlClient client_;
  const WsdlBinding* binding_ = nullptr;
};

TEST(PartNamespaceTest, APartCountsInItsMessagesNamespaceOrABuiltInOne) {
  struct Case {
    const char16_t* part;
    const char16_t* message;
    bool accepted;
  };
  const Case cases[] = {
      {u"urn:m", u"urn:m", true},
      {u"", u"", true},
      {u"urn:other", u"urn:m", false},
      {u"", u"urn:m", false},
      {u"URN:m", u"urn:m", false},
      {u"http://www.w3.org/2001/XMLSchema", u"urn:m", true},
      {u"http://www.w3.org/1999/XMLSchema", u"urn:m", true},
      {u"http://www.w3.org/2000/10/XMLSchema", u"urn:m", true},
      {u"http://schemas.xmlsoap.org/soap/encoding/", u"urn:m", true},
      {u"http://schemas.xmlsoap.org/wsdl/soap/", u"urn:m", true},
      {u"http://schemas.xmlsoap.org/wsdl/soap12/", u"urn:m", false},
      {u"http://schemas.xmlsoap.org/wsdl/", u"urn:m", false},
  };
  for (const Case& c : cases) {
    const std::u16string_view part = c.part;
    SCOPED_TRACE(std::string(part.begin(), part.end()));
    EXPECT_EQ(query::PartNamespaceAccepted(c.part, c.message), c.accepted);
  }
}

// Parts read from a description carry their message's namespace, so they are found in
// both maps.
TEST_F(PartRulesTest, PartsOfADescriptionPassTheNamespaceTest) {
  const WsdlMessage& in = Message(u"In");
  EXPECT_EQ(in.GetNamespace(), u"urn:el");
  EXPECT_NE(query::FindMessagePart(in, u"first"), nullptr);
  EXPECT_NE(query::FindOrderedPart(in, u"zz_first"), nullptr);
  EXPECT_EQ(query::FindMessagePart(in, u"zz_first"), nullptr);
  EXPECT_EQ(query::FindOrderedPart(in, u"first"), nullptr);
}

TEST_F(PartRulesTest, ElementPartTypes) {
  struct Case {
    const char16_t* ns;
    const char16_t* name;
    std::optional<QualifiedName> expected;
  };
  const Case cases[] = {
      {u"urn:el", u"Named", Xsd(u"int")},
      // Structure and array shapes have no type name: the element names them.
      {u"urn:el", u"Shape", QualifiedName{u"urn:el", u"Shape"}},
      {u"urn:el", u"List", QualifiedName{u"urn:el", u"List"}},
      {u"urn:el", u"Single", Xsd(u"short")},
      {u"urn:el", u"Bare", std::nullopt},
      {u"urn:el", u"Missing", std::nullopt},
      {u"urn:el", u"", std::nullopt},
      // A namespace no schema declares is answered from the first schema, by name alone.
      {u"urn:nowhere", u"Named", Xsd(u"int")},
  };
  for (const Case& c : cases) {
    const std::u16string_view name = c.name;
    SCOPED_TRACE(std::string(name.begin(), name.end()));
    EXPECT_EQ(query::ElementPartType(Schemas(), QualifiedName{c.ns, c.name}), c.expected);
  }
}

TEST_F(PartRulesTest, PartTypeAndDeclaredType) {
  struct Case {
    const char16_t* message;
    const char16_t* part;
    std::optional<QualifiedName> type;
    std::optional<QualifiedName> declared;
  };
  const QualifiedName shape{u"urn:el", u"Shape"};
  const Case cases[] = {
      {u"Typed", u"t", Xsd(u"int"), Xsd(u"int")},
      // An element of named type reads as that type; as written it is the element.
      {u"ByElement", u"e", Xsd(u"int"), QualifiedName{u"urn:el", u"Named"}},
      // Unwrapped particles keep the wrapper part's declaration.
      {u"Wrapped", u"a", Xsd(u"int"), shape},
      {u"Wrapped", u"b", Xsd(u"string"), shape},
      {u"Wrapped", u"parameters", std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    const std::u16string_view part = c.part;
    SCOPED_TRACE(std::string(part.begin(), part.end()));
    EXPECT_EQ(query::PartType(Schemas(), Message(c.message), c.part), c.type);
    EXPECT_EQ(query::DeclaredPartType(Message(c.message), c.part), c.declared);
  }
}

TEST_F(PartRulesTest, ReturnPartOfAnUnwrappedMessageIsItsLastParticle) {
  EXPECT_EQ(query::ReturnPartType(Schemas(), Message(u"Wrapped")), Xsd(u"string"));
  EXPECT_EQ(query::ReturnPartType(Schemas(), Message(u"In")), Xsd(u"string"));
}

// The ordered parts walk in document order and yield the ordering keys.
TEST_F(PartRulesTest, OrderedPartsWalkInDocumentOrder) {
  const WsdlMessage& message = Message(u"MovedBack");
  std::vector<std::u16string> keys;
  for (const auto& entry : message.OrderedEntries()) keys.push_back(entry->first);
  EXPECT_EQ(keys, (std::vector<std::u16string>{u"z_q", u"zz_p"}));
  EXPECT_EQ(query::PartNameOfKey(u"zz_p"), u"p");
  EXPECT_EQ(query::PartNameOfKey(u"z_a_b"), u"a_b");
  EXPECT_EQ(query::PartNameOfKey(u"plain"), u"plain");
}

// The other message's entry at the same key, against this message's part of that name:
// an input key asks the in-side test, an output key the out-side test.
TEST_F(PartRulesTest, ByKeyTestsCompareThePartAtTheSamePosition) {
  enum class Side { In, Out };
  struct Case {
    const char16_t* operation;
    Side side;
    const char16_t* key;
    bool expected;
  };
  const Case cases[] = {
      {u"Pair", Side::In, u"z_both", true},
      {u"Pair", Side::In, u"zz_first", false},
      {u"Pair", Side::Out, u"z_both", true},
      {u"Pair", Side::Out, u"zz_other", false},
      // The same part in both messages, at other positions.
      {u"Swap", Side::In, u"z_p", false},
      {u"Swap", Side::In, u"zz_q", false},
      {u"Swap", Side::Out, u"z_q", false},
      {u"Swap", Side::Out, u"zz_p", false},
      {u"Lost", Side::In, u"z_both", false},
      // A text that is no ordering key finds nothing across.
      {u"Pair", Side::In, u"both", false},
  };
  for (const Case& c : cases) {
    const std::u16string_view key = c.key;
    SCOPED_TRACE(std::string(key.begin(), key.end()));
    const query::MessagePair messages = Messages(c.operation);
    const bool answer = c.side == Side::In ? query::InSideByKey(Schemas(), messages.input, messages.output, c.key)
                                           : query::OutSideByKey(Schemas(), messages.input, messages.output, c.key);
    EXPECT_EQ(answer, c.expected);
  }
  // By name the swapped parts travel both ways.
  const query::MessagePair swap = Messages(u"Swap");
  EXPECT_TRUE(query::IsInputPart(Schemas(), swap.input, swap.output, u"p"));
  EXPECT_TRUE(query::IsOutputPart(Schemas(), swap.input, swap.output, u"q"));
}

TEST_F(PartRulesTest, WrappedOperations) {
  EXPECT_TRUE(query::IsWrappedOperation(Definitions(), *binding_, u"Wrap"));
  EXPECT_FALSE(query::IsWrappedOperation(Definitions(), *binding_, u"Element"));  // element of named type
  EXPECT_FALSE(query::IsWrappedOperation(Definitions(), *binding_, u"Pair"));
  EXPECT_FALSE(query::IsWrappedOperation(Definitions(), *binding_, u"Lost"));
  EXPECT_FALSE(query::IsWrappedOperation(Definitions(), *binding_, u"Missing"));
}

// The walk by position over a message read from a document steps through the names the
// message numbered when it was read; it must answer what stepping through the parts map
// answers, at every position, the negative ones and the one past the end included.
TEST_F(PartRulesTest, TheWalkByPositionAnswersAsTheWalkThroughTheMap) {
  for (const char16_t* name : {u"Typed", u"Wrapped", u"In", u"MovedBack", u"ByElement"}) {
    const WsdlMessage& message = Message(name);
    SCOPED_TRACE(std::string(std::u16string_view(name).begin(), std::u16string_view(name).end()));
    ASSERT_EQ(message.NamesByPosition().size(), message.Parts().size());
    const auto count = static_cast<std::int32_t>(message.Parts().size());
    for (std::int32_t position = -3; position <= count; ++position) {
      const std::optional<query::PartStep> indexed = query::NextPart(message, position);
      const std::optional<query::PartStep> walked = query::NextPart(message.Parts(), position);
      ASSERT_EQ(indexed.has_value(), walked.has_value()) << position;
      if (!indexed) continue;
      EXPECT_EQ(indexed->name, walked->name) << position;
      EXPECT_EQ(indexed->position, walked->position) << position;
    }
  }
}

}  // namespace
}  // namespace kx
