// The standard schemas compiled into the engine: each is the file of the source tree byte
// for byte, reads through the loader on its own and as the target of an import, and
// every address of the built-in catalog leads to one of them.
#include "retrieval/builtin_catalog.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "base/fault.h"
#include "base/utf8.h"
#include "component/wsdl_client.h"
#include "retrieval/loopback_server.h"
#include "retrieval/proxy_settings_scope.h"
#include "test_paths.h"

namespace kx {
namespace {

// The file is read in binary so line endings are compared unchanged. A file that cannot be opened
// yields an empty string, which then fails the byte comparison.
std::string SourceFile(std::string_view name) {
  std::ifstream file(test::DataPath("../../src/retrieval/standard_schemas/" + std::string(name)), std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// The first address under which the built-in catalog serves the text.
std::string AddressOf(std::string_view text) {
  // Entries are compared by data pointer, not by content, so only an entry pointing at these same
  // embedded bytes counts. An empty result means that no entry serves the text.
  for (const CatalogEntry& entry : BuiltinCatalog().Entries()) {
    if (entry.embedded.data() == text.data()) return entry.match;
  }
  return {};
}

// "TRUE", "FALSE" with the failed location, or the fault.
std::string Outcome(WsdlClient& client, bool loaded) {
  // A failed load is folded into one string, so an EXPECT_EQ against "TRUE" prints the failed
  // location, message and detail.
  if (loaded) return "TRUE";
  return "FALSE at " + client.LastFailure().location + ": " + EncodeUtf8(client.LastFailure().message) +
         client.LastFailure().detail;
}

// The lower bound of 13 stops an empty list from passing the loop with nothing checked.
TEST(BuiltinCatalogTest, EveryEmbeddedSchemaIsItsSourceFileByteForByte) {
  const auto schemas = EmbeddedSchemas();
  ASSERT_GE(schemas.size(), 13u);
  for (const EmbeddedSchema& schema : schemas) {
    EXPECT_EQ(schema.text, SourceFile(schema.name)) << schema.name;
  }
}

TEST(BuiltinCatalogTest, EveryAddressLeadsToAnEmbeddedSchemaAndEverySchemaHasOne) {
  // The set records the identity of the embedded texts (their pointers), so two schemas with equal
  // bytes would still be told apart.
  std::set<const char*> served;
  for (const CatalogEntry& entry : BuiltinCatalog().Entries()) {
    EXPECT_EQ(entry.kind, CatalogEntryKind::System) << entry.match;
    EXPECT_FALSE(entry.embedded.empty()) << entry.match;
    served.insert(entry.embedded.data());
  }
  // Every embedded schema must be reached by at least one entry; otherwise it could never be
  // loaded by address.
  for (const EmbeddedSchema& schema : EmbeddedSchemas()) EXPECT_TRUE(served.count(schema.text.data())) << schema.name;
  // These addresses include http and https forms of the same schema, and each must resolve with
  // origin "built-in".
  for (const char* address :
       {"http://www.w3.org/2001/xml.xsd", "http://www.w3.org/2001/XMLSchema.xsd", "http://schemas.xmlsoap.org/wsdl/",
        "http://schemas.xmlsoap.org/wsdl/soap/", "http://schemas.xmlsoap.org/soap/encoding/",
        "http://schemas.xmlsoap.org/ws/2004/08/addressing", "http://www.w3.org/2005/08/addressing/ws-addr.xsd",
        "http://www.w3.org/TR/2002/REC-xmldsig-core-20020212/xmldsig-core-schema.xsd",
        "https://www.w3.org/2001/xml.xsd",
        "http://docs.oasis-open.org/wss/2004/01/oasis-200401-wss-wssecurity-utility-1.0.xsd",
        "http://docs.oasis-open.org/wss/2004/01/oasis-200401-wss-wssecurity-secext-1.0.xsd",
        "http://www.w3.org/TR/2002/REC-xmlenc-core-20021210/xenc-schema.xsd",
        "https://www.w3.org/TR/2002/REC-xmlenc-core-20021210/xenc-schema.xsd",
        "http://docs.oasis-open.org/ws-dd/discovery/1.1/os/wsdd-discovery-1.1-schema-os.xsd",
        "https://docs.oasis-open.org/ws-dd/discovery/1.1/os/wsdd-discovery-1.1-schema-os.xsd"}) {
    const auto resolution = BuiltinCatalog().Resolve(address);
    ASSERT_TRUE(resolution) << address;
    EXPECT_EQ(resolution->origin, "built-in");
  }
}

// Requests go through a proxy at a free loopback port, so a load that succeeds here was served
// from the catalog and not fetched.
TEST(BuiltinCatalogTest, EachSchemaLoadsOnItsOwnWithTheNetworkRefused) {
  test::ProxySettingsScope proxy;
  proxy.UseLoopbackProxy(test::FreeLoopbackPort());
  for (const EmbeddedSchema& schema : EmbeddedSchemas()) {
    const std::string address = AddressOf(schema.text);
    // An empty address means no catalog entry points at this schema's text, so there is nothing to
    // load it by.
    ASSERT_FALSE(address.empty()) << schema.name;
    WsdlClient client;
    bool loaded = false;
    // A fault is caught per schema, so one throwing schema is reported and the loop goes on to the
    // next.
    try {
      loaded = client.LoadLocation(address);
    } catch (const ZRWebServicesDescFault& fault) {
      ADD_FAILURE() << schema.name << ": " << EncodeUtf8(fault.Message());
      continue;
    }
    EXPECT_EQ(Outcome(client, loaded), "TRUE") << schema.name;
    // The first recorded resolution must be the address that was asked for, and it must resolve to
    // the built-in catalog.
    ASSERT_FALSE(client.CatalogResolutions().empty()) << schema.name;
    EXPECT_EQ(client.CatalogResolutions().front().address, address);
    EXPECT_EQ(client.CatalogResolutions().front().resolvedTo, "built-in");
  }
}

TEST(BuiltinCatalogTest, EachSchemaLoadsAsAnImportTargetWithTheNetworkRefused) {
  test::ProxySettingsScope proxy;
  proxy.UseLoopbackProxy(test::FreeLoopbackPort());
  for (const EmbeddedSchema& schema : EmbeddedSchemas()) {
    const std::string address = AddressOf(schema.text);
    // The address is wrapped in a minimal description whose schema imports it under namespace
    // urn:any, so the load only succeeds if the import is served.
    const std::string description =
        "<definitions xmlns='http://schemas.xmlsoap.org/wsdl/' xmlns:xsd='http://www.w3.org/2001/XMLSchema'"
        " targetNamespace='urn:importer'><types><xsd:schema targetNamespace='urn:importer'>"
        "<xsd:import namespace='urn:any' schemaLocation='" +
        address +
        "'/>"
        "</xsd:schema></types></definitions>";
    WsdlClient client;
    bool loaded = false;
    try {
      loaded = client.LoadBytes("file:///mem/importer.wsdl", description);
    } catch (const ZRWebServicesDescFault& fault) {
      ADD_FAILURE() << schema.name << ": " << EncodeUtf8(fault.Message());
      continue;
    }
    EXPECT_EQ(Outcome(client, loaded), "TRUE") << schema.name;
    ASSERT_FALSE(client.CatalogResolutions().empty()) << schema.name;
    EXPECT_EQ(client.CatalogResolutions().front().address, address);
  }
}

// Schemas that import another standard schema by its web address: the import is served
// by the built-in catalog too, so the pair reads with the network refused.
TEST(BuiltinCatalogTest, ImportsBetweenStandardSchemasStayInsideTheCatalog) {
  struct Case {
    const char* schema;
    const char* imported;
  };
  // Each case pairs a schema with the address it imports. The imported address is not in the list
  // checked above, yet it too must resolve built-in.
  const Case cases[] = {
      {"http://www.w3.org/TR/2002/REC-xmlenc-core-20021210/xenc-schema.xsd",
       "http://www.w3.org/TR/2002/REC-xmldsig-core-20020212/xmldsig-core-schema.xsd"},
      {"http://docs.oasis-open.org/ws-dd/discovery/1.1/os/wsdd-discovery-1.1-schema-os.xsd",
       "http://www.w3.org/2006/03/addressing/ws-addr.xsd"},
      {"https://docs.oasis-open.org/ws-dd/discovery/1.1/os/wsdd-discovery-1.1-schema-os.xsd",
       "http://www.w3.org/2006/03/addressing/ws-addr.xsd"},
  };
  test::ProxySettingsScope proxy;
  proxy.UseLoopbackProxy(test::FreeLoopbackPort());
  for (const Case& test : cases) {
    WsdlClient client;
    EXPECT_EQ(Outcome(client, client.LoadLocation(test.schema)), "TRUE") << test.schema;
    std::vector<std::string> addresses;
    for (const auto& resolved : client.CatalogResolutions()) {
      EXPECT_EQ(resolved.resolvedTo, "built-in") << resolved.address;
      addresses.push_back(resolved.address);
    }
    // The resolutions must be exactly the schema and then its import, in that order.
    EXPECT_EQ(addresses, (std::vector<std::string>{test.schema, test.imported}));
  }
}

TEST(BuiltinCatalogTest, AnEmptyCatalogListFetchesTheAddressAsWritten) {
  test::ProxySettingsScope proxy;
  proxy.UseLoopbackProxy(test::FreeLoopbackPort());
  WsdlClient client;
  // An empty list removes every catalog, the built-in one included. The address is fetched as
  // written, fails through the proxy as Unreadable, and records no resolution.
  client.SetCatalogs({});
  EXPECT_FALSE(client.LoadLocation("http://www.w3.org/2001/xml.xsd"));
  EXPECT_EQ(client.LastFailure().reason, LoadReport::Reason::Unreadable);
  EXPECT_TRUE(client.CatalogResolutions().empty());
}

}  // namespace
}  // namespace kx
