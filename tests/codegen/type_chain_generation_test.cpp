// Chains of references between types, made as long as a description likes while it stays
// flat: encoded and literal arrays of arrays, complex and simple content extensions and
// restrictions, and elements that wrap a reference to the next. Within the chain limit
// they generate; beyond it generation ends with the fault of a type that is not properly
// defined, before the work that would grow with the chain. The documents are made here,
// several thousand links long, so that the sanitizer build also sees that nothing
// recurses along them.
#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "base/fault.h"
#include "base/limits.h"
#include "base/utf8.h"
#include "component/wsdl_client.h"
#include "test_paths.h"

namespace kx {
namespace {

enum class Chain {
  EncodedArray,        // A0 an encoded array of A1, ...
  LiteralArray,        // A0 a repeated element of type A1, ...
  ComplexExtension,    // A0 extends A1 by complex content, ...
  SimpleExtension,     // A0 extends A1 by simple content, ..., the last one xsd:string
  ComplexRestriction,  // A0 restricts A1 by complex content, ...
  SimpleRestriction,   // A0 restricts A1 by simple content, ...
  ElementReference,    // element A0 wraps a reference to A1, ...
};

// The name of link i: fixed width, so that the map order of the names is the chain's.
std::string LinkName(std::size_t i) {
  char name[16];
  std::snprintf(name, sizeof name, "A%05zu", i);
  return name;
}

std::string Member(std::size_t i) { return "<xsd:element name='m" + std::to_string(i) + "' type='xsd:int'/>"; }

// Link i of a chain of the given length; the last one leads to a built-in type.
std::string Link(Chain chain, std::size_t i, std::size_t length) {
  const bool last = i + 1 == length;
  const std::string name = LinkName(i);
  const std::string next = last ? std::string("xsd:string") : "tns:" + LinkName(i + 1);
  const std::string open = "<xsd:complexType name='" + name + "'>";
  const std::string close = "</xsd:complexType>";
  switch (chain) {
    case Chain::EncodedArray:
      return open + "<xsd:complexContent><xsd:restriction base='soapenc:Array'>" +
             "<xsd:attribute ref='soapenc:arrayType' wsdl:arrayType='" + next + "[]'/>" +
             "</xsd:restriction></xsd:complexContent>" + close;
    case Chain::LiteralArray:
      return open + "<xsd:sequence><xsd:element name='item' type='" + next +
             "' maxOccurs='unbounded'/></xsd:sequence>" + close;
    case Chain::ComplexExtension:
      if (last) return open + "<xsd:sequence>" + Member(i) + "</xsd:sequence>" + close;
      return open + "<xsd:complexContent><xsd:extension base='" + next + "'><xsd:sequence>" + Member(i) +
             "</xsd:sequence></xsd:extension></xsd:complexContent>" + close;
    case Chain::SimpleExtension:
      return open + "<xsd:simpleContent><xsd:extension base='" + next + "'/></xsd:simpleContent>" + close;
    case Chain::ComplexRestriction:
      return open + "<xsd:complexContent><xsd:restriction base='" + (last ? "xsd:anyType" : next) + "'><xsd:sequence>" +
             Member(i) + Member(i + 1) + "</xsd:sequence></xsd:restriction>" + "</xsd:complexContent>" + close;
    case Chain::SimpleRestriction:
      return open + "<xsd:simpleContent><xsd:restriction base='" + next + "'/></xsd:simpleContent>" + close;
    case Chain::ElementReference:
      if (last) return "<xsd:element name='" + name + "' type='xsd:double'/>";
      return "<xsd:element name='" + name + "'><xsd:complexType><xsd:sequence><xsd:element ref='" + next +
             "'/></xsd:sequence></xsd:complexType></xsd:element>";
  }
  return {};
}

// An RPC service with one operation whose input part has the type A00000.
std::string Description(Chain chain, std::size_t length) {
  std::string types;
  for (std::size_t i = 0; i < length; ++i) types += Link(chain, i, length);
  return "<definitions name='Chain' targetNamespace='urn:t' xmlns='http://schemas.xmlsoap.org/wsdl/'"
         " xmlns:soap='http://schemas.xmlsoap.org/wsdl/soap/'"
         " xmlns:soapenc='http://schemas.xmlsoap.org/soap/encoding/'"
         " xmlns:wsdl='http://schemas.xmlsoap.org/wsdl/' xmlns:xsd='http://www.w3.org/2001/XMLSchema'"
         " xmlns:tns='urn:t'>"
         "<types><xsd:schema targetNamespace='urn:t'>" +
         types +
         "</xsd:schema></types>"
         "<message name='In'><part name='p' type='tns:" +
         LinkName(0) +
         "'/></message>"
         "<message name='Out'><part name='r' type='xsd:string'/></message>"
         "<portType name='T'><operation name='Op'><input message='tns:In'/><output message='tns:Out'/>"
         "</operation></portType>"
         "<binding name='B' type='tns:T'><soap:binding style='rpc' transport='http://schemas.xmlsoap.org/soap/http'/>"
         "<operation name='Op'><soap:operation soapAction='urn:t#Op'/>"
         "<input><soap:body use='encoded' namespace='urn:t'/></input>"
         "<output><soap:body use='encoded' namespace='urn:t'/></output></operation></binding>"
         "<service name='S'><port name='P' binding='tns:B'><soap:address location='http://127.0.0.1/s'/></port>"
         "</service></definitions>";
}

// "TRUE", "FALSE" or "fault: code | message" of one generation step.
template <class Step>
std::string Outcome(Step step) {
  try {
    return step() ? "TRUE" : "FALSE";
  } catch (const ZRWebServicesDescFault& fault) {
    return "fault: " + EncodeUtf8(fault.Code()) + " | " + EncodeUtf8(fault.Message());
  }
}

const std::string kTooLong = "fault: SOAP-ENC:Server | Complex type: 'A00000' is not properly defined in WSDL file.";

void Load(WsdlClient& client, const std::string& description) {
  ASSERT_TRUE(client.LoadBytes(test::FileLocation(test::DataPath("codegen/chain.wsdl")), description));
  ASSERT_TRUE(client.SelectServicePort(u"S", u"P"));
}

std::string ProxyOutcome(WsdlClient& client) {
  std::u16string text;
  return Outcome([&] { return client.Description(u"ChainProxy", codegen::GenerationSettings{}, text); });
}

std::string StructuresOutcome(WsdlClient& client) {
  return Outcome([&] { return client.StructDefinitions().has_value(); });
}

// The structure source of a name with int members of the given numbers, in that order.
std::string StructureSource(const std::string& name, const std::vector<std::size_t>& members) {
  std::string text = "$KXExportHeader$tns__" + name + ".srs\nglobal type tns__" + name + " from structure\n";
  for (const std::size_t member : members) text += "   long m" + std::to_string(member) + "\n";
  return text + "end type\n";
}

std::vector<std::string> Utf8(const std::vector<std::u16string>& texts) {
  std::vector<std::string> converted;
  for (const std::u16string& text : texts) converted.push_back(EncodeUtf8(text));
  return converted;
}

struct ChainCase {
  const char* label;
  Chain chain;
  std::size_t length;
  std::string proxy;       // outcome of the proxy source
  std::string structures;  // outcome of the structure sources
};

TEST(TypeChainGenerationTest, ChainsGenerateUpToTheLimitAndFailBeyondIt) {
  constexpr std::size_t kLimit = kMaxTypeChainLinks;
  static_assert(kLimit == 256);
  const ChainCase cases[] = {
      // Arrays give no structure sources, and element wrappers of one member none either.
      {"encoded arrays at the limit", Chain::EncodedArray, kLimit, "TRUE", "TRUE"},
      {"encoded arrays one past", Chain::EncodedArray, kLimit + 1, kTooLong, "TRUE"},
      {"encoded arrays, 20000", Chain::EncodedArray, 20000, kTooLong, "TRUE"},
      {"literal arrays at the limit", Chain::LiteralArray, kLimit, "TRUE", "TRUE"},
      {"literal arrays one past", Chain::LiteralArray, kLimit + 1, kTooLong, "TRUE"},
      {"literal arrays, 20000", Chain::LiteralArray, 20000, kTooLong, "TRUE"},
      {"complex extensions at the limit", Chain::ComplexExtension, kLimit, "TRUE", "TRUE"},
      {"complex extensions one past", Chain::ComplexExtension, kLimit + 1, kTooLong, kTooLong},
      {"complex extensions, 300", Chain::ComplexExtension, 300, kTooLong, kTooLong},
      {"complex extensions, 20000", Chain::ComplexExtension, 20000, kTooLong, kTooLong},
      {"simple extensions at the limit", Chain::SimpleExtension, kLimit, "TRUE", "TRUE"},
      {"simple extensions, 300", Chain::SimpleExtension, 300, kTooLong, kTooLong},
      {"simple extensions, 20000", Chain::SimpleExtension, 20000, kTooLong, kTooLong},
      {"complex restrictions at the limit", Chain::ComplexRestriction, kLimit, "TRUE", "TRUE"},
      {"complex restrictions one past", Chain::ComplexRestriction, kLimit + 1, kTooLong, kTooLong},
      {"complex restrictions, 20000", Chain::ComplexRestriction, 20000, kTooLong, kTooLong},
      {"simple restrictions at the limit", Chain::SimpleRestriction, kLimit, "TRUE", "TRUE"},
      {"simple restrictions, 300", Chain::SimpleRestriction, 300, kTooLong, kTooLong},
      {"element references at the limit", Chain::ElementReference, kLimit, "TRUE", "TRUE"},
      {"element references one past", Chain::ElementReference, kLimit + 1, kTooLong, "TRUE"},
      {"element references, 20000", Chain::ElementReference, 20000, kTooLong, "TRUE"},
  };
  for (const ChainCase& c : cases) {
    SCOPED_TRACE(c.label);
    WsdlClient client;
    Load(client, Description(c.chain, c.length));
    EXPECT_EQ(ProxyOutcome(client), c.proxy);
    EXPECT_EQ(StructuresOutcome(client), c.structures);
  }
}

TEST(TypeChainGenerationTest, ExtensionChainAtTheLimitListsEveryBaseMemberFirst) {
  // A(k) extends A(k+1) by the member m(k); the last link holds m(last) alone.
  constexpr std::size_t kLength = kMaxTypeChainLinks;
  WsdlClient client;
  Load(client, Description(Chain::ComplexExtension, kLength));
  const std::optional<std::vector<std::u16string>> sources = client.StructDefinitions();
  ASSERT_TRUE(sources.has_value());
  std::vector<std::string> expected;
  for (std::size_t k = 0; k < kLength; ++k) {
    std::vector<std::size_t> members;
    for (std::size_t m = kLength; m-- > k;) members.push_back(m);
    expected.push_back(StructureSource(LinkName(k), members));
  }
  EXPECT_EQ(Utf8(*sources), expected);
}

TEST(TypeChainGenerationTest, ExtensionCycleStopsWhereItComesBack) {
  // A00000 and A00001 extend each other: each lists the other's member, then its own.
  const std::string cycle =
      "<xsd:complexType name='A00000'><xsd:complexContent><xsd:extension base='tns:A00001'><xsd:sequence>" + Member(0) +
      "</xsd:sequence></xsd:extension></xsd:complexContent></xsd:complexType>" +
      "<xsd:complexType name='A00001'><xsd:complexContent><xsd:extension base='tns:A00000'><xsd:sequence>" + Member(1) +
      "</xsd:sequence></xsd:extension></xsd:complexContent></xsd:complexType>";
  std::string description = Description(Chain::ComplexExtension, 1);
  const std::string single = Link(Chain::ComplexExtension, 0, 1);
  description.replace(description.find(single), single.size(), cycle);
  WsdlClient client;
  Load(client, description);
  const std::optional<std::vector<std::u16string>> sources = client.StructDefinitions();
  ASSERT_TRUE(sources.has_value());
  const std::vector<std::string> expected = {StructureSource("A00000", {1, 0}), StructureSource("A00001", {0, 1})};
  EXPECT_EQ(Utf8(*sources), expected);
  EXPECT_EQ(ProxyOutcome(client), "TRUE");
}

}  // namespace
}  // namespace kx
