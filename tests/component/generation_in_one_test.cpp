// DescriptionAndStructures runs the proxy and the structure sources as one generation,
// which shares what it works out between them. Whatever a description holds, it must give
// what Description followed by StructDefinitions gives: the same texts, the same flag,
// and the same fault, raised at the same step; whether it returns the texts or hands them
// to a sink as they are made.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "base/fault.h"
#include "base/utf8.h"
#include "codegen/source_text.h"
#include "component/wsdl_client.h"
#include "corpus_ports.h"
#include "retrieval/loopback_server.h"
#include "retrieval/proxy_settings_scope.h"
#include "test_paths.h"
#include "wsdl/wsdl_model.h"

namespace kx {
namespace {

// What one way of generating gave: "TRUE" with the texts, "FALSE", or the fault.
struct Generated {
  std::string outcome;
  std::u16string proxy;
  std::vector<std::u16string> structures;
};

std::string FaultOutcome(const ZRWebServicesDescFault& fault) {
  return "fault: " + EncodeUtf8(fault.Code()) + " | " + EncodeUtf8(fault.Message());
}

Generated InTwoCalls(WsdlClient& client) {
  Generated generated;
  try {
    if (!client.Description(u"OneProxy", codegen::GenerationSettings{}, generated.proxy)) {
      generated.outcome = "FALSE";
      return generated;
    }
  } catch (const ZRWebServicesDescFault& fault) {
    generated.outcome = "proxy " + FaultOutcome(fault);
    return generated;
  }
  try {
    generated.structures = client.StructDefinitions().value_or(std::vector<std::u16string>{});
  } catch (const ZRWebServicesDescFault& fault) {
    generated.outcome = "structures " + FaultOutcome(fault);
    return generated;
  }
  generated.outcome = "TRUE";
  return generated;
}

// A fault of the structures leaves the finished proxy text behind; one of the proxy, none.
Generated InOne(WsdlClient& client) {
  Generated generated;
  try {
    if (!client.DescriptionAndStructures(u"OneProxy", codegen::GenerationSettings{}, generated.proxy,
                                         generated.structures)) {
      generated.outcome = "FALSE";
      return generated;
    }
  } catch (const ZRWebServicesDescFault& fault) {
    generated.outcome = (generated.proxy.empty() ? "proxy " : "structures ") + FaultOutcome(fault);
    generated.structures.clear();
    return generated;
  }
  generated.outcome = "TRUE";
  return generated;
}

// Joins the pieces of each text it is given; counts the pieces of the first (the proxy)
// and any piece before the last of a text that does not end a line.
class JoiningSink final : public codegen::TextSink {
 public:
  void Lines(std::u16string_view lines) override {
    if (!current_.empty() && current_.back() != u'\n') ++brokenLines;
    current_.append(lines);
    if (texts.empty()) ++proxyPieces;
  }
  void EndText() override {
    texts.push_back(std::move(current_));
    current_.clear();
  }

  std::vector<std::u16string> texts;
  std::size_t proxyPieces = 0;
  std::size_t brokenLines = 0;

 private:
  std::u16string current_;
};

// The same generation with the texts handed to a sink; the outcome as InOne tells it.
Generated ThroughSink(WsdlClient& client, std::size_t* proxyPieces = nullptr) {
  Generated generated;
  JoiningSink sink;
  try {
    if (!client.DescriptionAndStructures(u"OneProxy", codegen::GenerationSettings{}, sink)) {
      EXPECT_TRUE(sink.texts.empty());
      generated.outcome = "FALSE";
      return generated;
    }
  } catch (const ZRWebServicesDescFault& fault) {
    generated.outcome = (sink.texts.empty() ? "proxy " : "structures ") + FaultOutcome(fault);
    if (!sink.texts.empty()) generated.proxy = sink.texts.front();
    return generated;
  }
  EXPECT_EQ(sink.brokenLines, 0u);
  generated.outcome = "TRUE";
  if (!sink.texts.empty()) {
    generated.proxy = sink.texts.front();
    generated.structures.assign(sink.texts.begin() + 1, sink.texts.end());
  }
  if (proxyPieces != nullptr) *proxyPieces = sink.proxyPieces;
  return generated;
}

void ExpectSameTexts(const Generated& one, const Generated& two) {
  EXPECT_EQ(one.outcome, two.outcome);
  EXPECT_TRUE(one.proxy == two.proxy) << "the proxy texts differ";
  ASSERT_EQ(one.structures.size(), two.structures.size());
  for (std::size_t i = 0; i < one.structures.size(); ++i) {
    EXPECT_TRUE(one.structures[i] == two.structures[i]) << "structure " << i << " differs";
  }
}

void ExpectSame(WsdlClient& client) {
  const Generated two = InTwoCalls(client);
  {
    SCOPED_TRACE("through a sink");
    ExpectSameTexts(ThroughSink(client), two);
  }
  ExpectSameTexts(InOne(client), two);
}

// A document/literal service of one operation whose input element wraps `members`
// (schema element particles) in the namespace urn:t, with the complex types `types`.
std::string Description(const std::string& members, const std::string& types) {
  return "<definitions targetNamespace='urn:t' xmlns='http://schemas.xmlsoap.org/wsdl/'"
         " xmlns:soap='http://schemas.xmlsoap.org/wsdl/soap/' xmlns:xsd='http://www.w3.org/2001/XMLSchema'"
         " xmlns:tns='urn:t'>"
         "<types><xsd:schema targetNamespace='urn:t' elementFormDefault='qualified'>"
         "<xsd:element name='Op'><xsd:complexType><xsd:sequence>" +
         members + "</xsd:sequence></xsd:complexType></xsd:element>" + types +
         "</xsd:schema></types>"
         "<message name='In'><part name='parameters' element='tns:Op'/></message>"
         "<portType name='T'><operation name='Op'><input message='tns:In'/></operation></portType>"
         "<binding name='B' type='tns:T'><soap:binding style='document'"
         " transport='http://schemas.xmlsoap.org/soap/http'/>"
         "<operation name='Op'><soap:operation soapAction='urn:t#Op'/>"
         "<input><soap:body use='literal'/></input></operation></binding>"
         "<service name='S'><port name='P' binding='tns:B'><soap:address location='http://127.0.0.1/s'/></port>"
         "</service></definitions>";
}

struct OneGenerationCase {
  const char* label;
  std::string members;
  std::string types;
  const char* outcome;  // of both ways
};

TEST(GenerationInOneTest, GivesTheTextsAndFaultsOfTheTwoCalls) {
  const std::string shared =
      "<xsd:complexType name='Base'><xsd:sequence><xsd:element name='id' type='xsd:long'/></xsd:sequence>"
      "<xsd:attribute name='version' type='xsd:int'/></xsd:complexType>"
      "<xsd:complexType name='Derived'><xsd:complexContent><xsd:extension base='tns:Base'><xsd:sequence>"
      "<xsd:element name='items' type='xsd:string' maxOccurs='unbounded'/>"
      "<xsd:element name='end' type='tns:Base'/></xsd:sequence></xsd:extension></xsd:complexContent>"
      "</xsd:complexType>";
  const OneGenerationCase cases[] = {
      {"shared members and types", "<xsd:element name='a' type='tns:Derived'/><xsd:element name='b' type='tns:Base'/>",
       shared, "TRUE"},
      // The metadata line describes any type; the structure source cannot declare it.
      {"a member type without a host type", "<xsd:element name='a' type='tns:Base'/><xsd:element name='b'/>",
       shared + "<xsd:complexType name='Other'><xsd:sequence><xsd:element name='x' type='xsd:anyType'/>"
                "<xsd:element name='y' type='xsd:int'/></xsd:sequence></xsd:complexType>",
       "structures fault: Unsupported data type | The data type, 'anyType', is not supported."},
      {"a reserved member name", "<xsd:element name='Function' type='xsd:int'/><xsd:element name='b' type='xsd:int'/>",
       "", "TRUE"},
      {"a type name that cannot be written",
       "<xsd:element name='a' type='tns:Derived'/><xsd:element name='b' type='xsd:int'/>",
       shared + "<xsd:complexType name='Bad&#x2F;Name'><xsd:sequence><xsd:element name='x' type='xsd:int'/>"
                "<xsd:element name='y' type='xsd:int'/></xsd:sequence></xsd:complexType>",
       "proxy fault: Unsupported data type | The data type, 'Bad/Name', is not supported."},
  };
  for (const OneGenerationCase& c : cases) {
    SCOPED_TRACE(c.label);
    WsdlClient client;
    ASSERT_TRUE(
        client.LoadBytes(test::FileLocation(test::DataPath("codegen/one.wsdl")), Description(c.members, c.types)));
    ASSERT_TRUE(client.SelectServicePort(u"S", u"P"));
    EXPECT_EQ(InTwoCalls(client).outcome, c.outcome);
    ExpectSame(client);
  }
}

TEST(GenerationInOneTest, ALongProxyReachesTheSinkInPiecesOfWholeLines) {
  std::string types;
  for (int i = 0; i < 3000; ++i) {
    const std::string n = std::to_string(i);
    types += "<xsd:complexType name='Type" + n + "'><xsd:sequence><xsd:element name='a" + n +
             "' type='xsd:int'/><xsd:element name='b' type='tns:Type" + std::to_string(i / 2) +
             "' maxOccurs='unbounded'/></xsd:sequence></xsd:complexType>";
  }
  WsdlClient client;
  ASSERT_TRUE(client.LoadBytes(test::FileLocation(test::DataPath("codegen/one.wsdl")),
                               Description("<xsd:element name='a' type='tns:Type7'/>", types)));
  ASSERT_TRUE(client.SelectServicePort(u"S", u"P"));
  std::size_t proxyPieces = 0;
  const Generated sunk = ThroughSink(client, &proxyPieces);
  EXPECT_GT(proxyPieces, 2u);
  EXPECT_EQ(sunk.structures.size(), 3000u);
  ExpectSameTexts(sunk, InTwoCalls(client));
}

TEST(GenerationInOneTest, WithoutAModelGivesFalse) {
  WsdlClient client;
  std::u16string proxy = u"left";
  std::vector<std::u16string> structures{u"left"};
  EXPECT_FALSE(client.DescriptionAndStructures(u"P", codegen::GenerationSettings{}, proxy, structures));
  EXPECT_TRUE(proxy.empty());
  EXPECT_TRUE(structures.empty());
  Generated sunk = ThroughSink(client);
  EXPECT_EQ(sunk.outcome, "FALSE");
}

TEST(GenerationInOneTest, EveryCorpusPortGivesWhatTheTwoCallsGive) {
  const auto corpus = test::CorpusDir();
  if (!corpus) GTEST_SKIP() << "the shared corpus folder is absent; nothing to generate";
  test::ProxySettingsScope proxy;
  proxy.UseLoopbackProxy(test::FreeLoopbackPort());
  std::size_t compared = 0;
  test::ForEachCorpusSoap11Port(*corpus, [&](const std::string&, const std::string&, WsdlClient& client) {
    ExpectSame(client);
    ++compared;
  });
  EXPECT_GT(compared, 100u);
}

}  // namespace
}  // namespace kx
