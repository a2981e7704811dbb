// Every real-world document of the shared corpus, read as the host would read it: each
// either loads, or fails exactly as the table below says and why. For the documents that
// load, the services and SOAP 1.1 ports must be those that an independent reading of
// the documents finds (tests/data/corpus/services.tsv, written by
// scripts/corpus_services.py with Python's own XML parser).
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "base/fault.h"
#include "base/utf8.h"
#include "component/zrwsdl_client_obj.h"
#include "retrieval/loopback_server.h"
#include "retrieval/proxy_settings_scope.h"
#include "test_bstr.h"
#include "test_paths.h"

namespace kx {
namespace {

struct ExpectedFailure {
  const char* path;
  const char* outcome;  // "FALSE", or "fault: code | message"
  const char* reason;
};

const ExpectedFailure kExpectedFailures[] = {
#include "corpus_failures.inc"
};

std::vector<std::vector<std::string>> ReadTsv(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::vector<std::vector<std::string>> rows;
  for (std::string line; std::getline(file, line);) {
    std::vector<std::string> fields;
    std::istringstream stream(line);
    for (std::string field; std::getline(stream, field, '\t');) fields.push_back(field);
    rows.push_back(fields);
  }
  return rows;
}

using test::Bstr;

std::string Parse(ZRWSDLclientobj& component, const std::string& location) {
  VARIANT_BOOL result = VARIANT_FALSE;
  try {
    component.ParseFile(Bstr(location).get(), &result);
  } catch (const ZRWebServicesDescFault& fault) {
    return "fault: " + EncodeUtf8(fault.Code()) + " | " + EncodeUtf8(fault.Message());
  }
  return result == VARIANT_TRUE ? "TRUE" : "FALSE";
}

std::string ServiceList(ZRWSDLclientobj& component) {
  Bstr list;
  VARIANT_BOOL result = VARIANT_FALSE;
  component.GetServiceList(list.out(), &result);
  return list.Utf8();
}

std::string PortList(ZRWSDLclientobj& component, const std::string& service) {
  Bstr list;
  VARIANT_BOOL result = VARIANT_FALSE;
  component.GetPortList(Bstr(service).get(), list.out(), &result);
  return list.Utf8();
}

TEST(CorpusTest, EveryDocumentLoadsOrFailsAsExpected) {
  const auto corpus = test::CorpusDir();
  if (!corpus) GTEST_SKIP() << "the shared corpus folder is absent; nothing to read";

  // Remote references go to a proxy that refuses at once, so that the outcome never
  // depends on whether this machine reaches the network.
  test::ProxySettingsScope proxy;
  proxy.UseLoopbackProxy(test::FreeLoopbackPort());
  std::map<std::string, const ExpectedFailure*> failures;
  for (const ExpectedFailure& failure : kExpectedFailures) failures[failure.path] = &failure;
  std::map<std::string, std::vector<std::string>> services;
  for (auto& row : ReadTsv(test::DataPath("corpus/services.tsv"))) services[row[0]] = row;

  const auto manifest = ReadTsv(*corpus + "/MANIFEST.tsv");
  ASSERT_GT(manifest.size(), 1u);
  for (std::size_t i = 1; i < manifest.size(); ++i) {
    const std::string& path = manifest[i][0];
    SCOPED_TRACE(path);
    ZRWSDLclientobj component;
    const std::string outcome = Parse(component, test::FileLocation(*corpus + "/" + path));
    const auto failure = failures.find(path);
    if (failure != failures.end()) {
      EXPECT_EQ(outcome, failure->second->outcome) << failure->second->reason;
      continue;
    }
    ASSERT_EQ(outcome, "TRUE");
    const auto& expected = services[path];
    ASSERT_FALSE(expected.empty()) << "no reference line for this document";
    EXPECT_EQ(ServiceList(component), expected.size() > 1 ? expected[1] : "");
    for (std::size_t s = 2; s < expected.size(); ++s) {
      const auto equals = expected[s].find('=');
      const std::string service = expected[s].substr(0, equals);
      EXPECT_EQ(PortList(component, service), expected[s].substr(equals + 1)) << service;
    }
  }
}

}  // namespace
}  // namespace kx
