// GetDescription and GetStructDefinition over every SOAP 1.1 port of every corpus
// document that reads: each either succeeds, or ends as the table below says and why
// (a fault the generation rules require for that document, or FALSE). Under the
// sanitizer build this is also the check that generation neither crashes nor leaks on
// real documents.
#include <gtest/gtest.h>

#include <fstream>
#include <map>

#include "base/fault.h"
#include "base/utf8.h"
#include "component/wsdl_client.h"
#include "corpus_ports.h"
#include "retrieval/loopback_server.h"
#include "retrieval/proxy_settings_scope.h"
#include "test_paths.h"
#include "wsdl/wsdl_model.h"

namespace kx {
namespace {

struct ExpectedOutcome {
  const char* path;
  const char* port;     // service/port
  const char* outcome;  // "FALSE", or "fault: code | message"
  const char* reason;
};

const ExpectedOutcome kExpectedOutcomes[] = {
#include "corpus_generation_outcomes.inc"
};

std::string Generate(WsdlClient& client) {
  try {
    std::u16string proxy;
    if (!client.Description(u"CorpusProxy", codegen::GenerationSettings{}, proxy)) return "FALSE";
    if (proxy.empty()) return "empty text";
    client.StructDefinitions();
  } catch (const ZRWebServicesDescFault& fault) {
    return "fault: " + EncodeUtf8(fault.Code()) + " | " + EncodeUtf8(fault.Message());
  }
  return "TRUE";
}

TEST(CorpusGenerationTest, EverySoap11PortGeneratesOrFailsAsExpected) {
  const auto corpus = test::CorpusDir();
  if (!corpus) GTEST_SKIP() << "the shared corpus folder is absent; nothing to generate";
  // Remote references go to a proxy that refuses at once, so that the outcome never
  // depends on whether this machine reaches the network.
  test::ProxySettingsScope proxy;
  proxy.UseLoopbackProxy(test::FreeLoopbackPort());
  std::map<std::pair<std::string, std::string>, const ExpectedOutcome*> expected;
  for (const ExpectedOutcome& outcome : kExpectedOutcomes) expected[{outcome.path, outcome.port}] = &outcome;
  std::size_t generated = 0;
  test::ForEachCorpusSoap11Port(*corpus, [&](const std::string& path, const std::string& name, WsdlClient& client) {
    const std::string outcome = Generate(client);
    const auto entry = expected.find({path, name});
    if (entry == expected.end()) {
      EXPECT_EQ(outcome, "TRUE");
      ++generated;
    } else {
      EXPECT_EQ(outcome, entry->second->outcome) << entry->second->reason;
    }
  });
  EXPECT_GT(generated, 100u);
}

}  // namespace
}  // namespace kx
