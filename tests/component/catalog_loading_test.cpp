// Loads through catalogs: a user catalog sends a web address to local files, with the
// network refused; its documents' relative references resolve where they were found;
// such a resolution may bring a local file below a remote document, while a plain local
// reference from a remote document stays refused; user catalogs come before the built-in
// one; the load lists what the catalogs resolved.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "base/fault.h"
#include "base/utf8.h"
#include "component/wsdl_client.h"
#include "memory_source.h"
#include "retrieval/builtin_catalog.h"
#include "retrieval/loopback_server.h"
#include "retrieval/proxy_settings_scope.h"
#include "test_paths.h"
#include "xml/catalog_reader.h"

namespace kx {
namespace {

using test::MemorySource;

std::string Load(WsdlClient& client, const std::string& location) {
  try {
    return client.LoadLocation(location) ? "TRUE" : "FALSE";
  } catch (const ZRWebServicesDescFault& fault) {
    return "fault: " + EncodeUtf8(fault.Message());
  }
}

std::string ImportingWsdl(const std::string& location) {
  return "<definitions xmlns='http://schemas.xmlsoap.org/wsdl/' xmlns:xsd='http://www.w3.org/2001/XMLSchema'"
         " targetNamespace='urn:w'><types><xsd:schema targetNamespace='urn:w'>"
         "<xsd:import namespace='urn:x' schemaLocation='" +
         location + "'/></xsd:schema></types></definitions>";
}

constexpr char kSchemaX[] =
    "<xsd:schema xmlns:xsd='http://www.w3.org/2001/XMLSchema' targetNamespace='urn:x'>"
    "<xsd:complexType name='X'/></xsd:schema>";

class CatalogLoadingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    proxy_.UseLoopbackProxy(test::FreeLoopbackPort());
    CatalogReadResult read = LoadCatalogFile(test::DataPath("catalog/catalog.xml"));
    ASSERT_TRUE(read.catalog) << read.error;
    user_ = std::move(read.catalog);
  }

  test::ProxySettingsScope proxy_;
  std::unique_ptr<Catalog> user_;
};

TEST_F(CatalogLoadingTest, AUserCatalogSendsAWebAddressToLocalFiles) {
  const std::string description = test::FileLocation(test::DataPath("catalog/remote_import.wsdl"));
  WsdlClient client;
  client.SetCatalogs({user_.get(), &BuiltinCatalog()});
  ASSERT_EQ(Load(client, description), "TRUE");
  // orders.xsd includes common.xsd by a relative location: it was read beside orders.xsd,
  // so its type is there.
  EXPECT_TRUE(client.StructMemberType({u"urn:example:orders", u"Amount"}, {u"", u"currency"}).has_value());
  ASSERT_EQ(client.CatalogResolutions().size(), 1u);
  EXPECT_EQ(client.CatalogResolutions()[0].address, "http://example.org/schemas/orders.xsd");
  EXPECT_EQ(client.CatalogResolutions()[0].resolvedTo,
            test::FileLocation(test::DataPath("catalog/schemas/orders.xsd")));

  WsdlClient withoutUserCatalog;
  EXPECT_NE(Load(withoutUserCatalog, description), "TRUE");
  EXPECT_EQ(withoutUserCatalog.LastFailure().location, "http://example.org/schemas/orders.xsd");
  EXPECT_TRUE(withoutUserCatalog.CatalogResolutions().empty());
}

TEST_F(CatalogLoadingTest, TheHostsOwnLocationIsResolvedToo) {
  WsdlClient client;
  client.SetCatalogs({user_.get()});
  EXPECT_EQ(Load(client, "http://example.org/schemas/orders.xsd"), "TRUE");
  ASSERT_EQ(client.CatalogResolutions().size(), 1u);
  EXPECT_EQ(client.CatalogResolutions()[0].address, "http://example.org/schemas/orders.xsd");
}

TEST_F(CatalogLoadingTest, OnlyACatalogMayBringALocalFileBelowARemoteDocument) {
  MemorySource source;
  source.Add("http://h/via-catalog.wsdl", ImportingWsdl("http://mirror.example/x.xsd"));
  source.Add("http://h/direct.wsdl", ImportingWsdl("file:///mem/x.xsd"));
  source.Add("file:///mem/x.xsd", kSchemaX);
  Catalog catalog("file:///mem/catalog.xml");
  catalog.Add({CatalogEntryKind::System, "http://mirror.example/x.xsd", "file:///mem/x.xsd", {}});

  WsdlClient viaCatalog;
  viaCatalog.SetDocumentSource(&source);
  viaCatalog.SetCatalogs({&catalog});
  EXPECT_EQ(Load(viaCatalog, "http://h/via-catalog.wsdl"), "TRUE");

  WsdlClient direct;
  direct.SetDocumentSource(&source);
  direct.SetCatalogs({&catalog});
  EXPECT_NE(Load(direct, "http://h/direct.wsdl"), "TRUE");
  EXPECT_EQ(direct.LastFailure().reason, LoadReport::Reason::NotAllowed);
  EXPECT_EQ(direct.LastFailure().location, "file:///mem/x.xsd");
}

TEST_F(CatalogLoadingTest, UserCatalogsComeBeforeTheBuiltInOne) {
  MemorySource source;
  source.Add("file:///mem/a.wsdl", ImportingWsdl("http://www.w3.org/2001/xml.xsd"));
  source.Add("file:///mem/xml.xsd", kSchemaX);
  Catalog catalog("file:///mem/catalog.xml");
  catalog.Add({CatalogEntryKind::Uri, "http://www.w3.org/2001/xml.xsd", "file:///mem/xml.xsd", {}});

  WsdlClient client;
  client.SetDocumentSource(&source);
  client.SetCatalogs({&catalog, &BuiltinCatalog()});
  ASSERT_EQ(Load(client, "file:///mem/a.wsdl"), "TRUE");
  ASSERT_EQ(client.CatalogResolutions().size(), 1u);
  EXPECT_EQ(client.CatalogResolutions()[0].resolvedTo, "file:///mem/xml.xsd");

  WsdlClient builtIn;
  builtIn.SetDocumentSource(&source);
  ASSERT_EQ(Load(builtIn, "file:///mem/a.wsdl"), "TRUE");
  ASSERT_EQ(builtIn.CatalogResolutions().size(), 1u);
  EXPECT_EQ(builtIn.CatalogResolutions()[0].resolvedTo, "built-in");
}

TEST_F(CatalogLoadingTest, EachResolvedAddressIsListedOnceAndEachLoadStartsAnew) {
  MemorySource source;
  // The same schema merged two ways: once by the definitions' import, once by a schema's.
  source.Add("file:///mem/twice.wsdl",
             "<definitions xmlns='http://schemas.xmlsoap.org/wsdl/' xmlns:xsd='http://www.w3.org/2001/XMLSchema'"
             " targetNamespace='urn:w'><import namespace='urn:x' location='http://mirror.example/x.xsd'/>"
             "<types><xsd:schema targetNamespace='urn:w'>"
             "<xsd:import namespace='urn:x' schemaLocation='http://mirror.example/x.xsd'/></xsd:schema></types>"
             "</definitions>");
  source.Add("file:///mem/plain.wsdl", ImportingWsdl("file:///mem/x.xsd"));
  source.Add("file:///mem/x.xsd", kSchemaX);
  Catalog catalog("file:///mem/catalog.xml");
  catalog.Add({CatalogEntryKind::RewriteSystem, "http://mirror.example/", "file:///mem/", {}});

  WsdlClient client;
  client.SetDocumentSource(&source);
  client.SetCatalogs({&catalog});
  ASSERT_EQ(Load(client, "file:///mem/twice.wsdl"), "TRUE");
  EXPECT_EQ(client.CatalogResolutions().size(), 1u);
  ASSERT_EQ(Load(client, "file:///mem/plain.wsdl"), "TRUE");
  EXPECT_TRUE(client.CatalogResolutions().empty());
}

}  // namespace
}  // namespace kx
