// Every file the component opens by a name from outside refuses a FIFO at once: the
// document's own location, a location it references, a value file of the proxy settings
// and the initialisation file beside the executable. Each would otherwise wait for a
// writer without end.
#ifndef _WIN32

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "base/fault.h"
#include "component/host_settings.h"
#include "component/wsdl_client.h"
#include "platform/proxy_registry.h"
#include "retrieval/loopback_server.h"
#include "retrieval/proxy_settings_scope.h"
#include "retrieval/special_files.h"
#include "test_paths.h"

namespace kx {
namespace {

namespace fs = std::filesystem;

// Each test gets a scratch folder holding a FIFO named pipe.wsdl, plus a proxy-settings scope.
// SetUp stops the test if either cannot be prepared.
class SpecialFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(settings_.Ready());
    fifo_ = folder_.Path() / "pipe.wsdl";
    ASSERT_TRUE(test::MakeFifo(fifo_));
  }

  test::ScratchFolder folder_{"special_files"};
  test::ProxySettingsScope settings_;
  fs::path fifo_;
};

TEST_F(SpecialFilesTest, AFifoAsTheLocationFailsLikeAnUnreadableFile) {
  WsdlClient client;
  const std::string location = test::FileLocation(fifo_.string());
  // An empty result means the call blocked on the FIFO, as the assertion message says; otherwise
  // it holds the call's result.
  const auto loaded = test::ReturnsWithoutBlocking(fifo_, [&] { return client.LoadLocation(location); });
  ASSERT_TRUE(loaded.has_value()) << "loading a FIFO blocked";
  EXPECT_FALSE(*loaded);
  EXPECT_EQ(client.Model(), nullptr);
  // The FIFO counts as an unreadable file, and the failure names the location exactly as it was
  // passed.
  EXPECT_EQ(client.LastFailure().reason, LoadReport::Reason::Unreadable);
  EXPECT_EQ(client.LastFailure().location, location);
}

TEST_F(SpecialFilesTest, AReferencedFifoFailsLikeAnUnreadableReference) {
  const fs::path main = folder_.Path() / "main.wsdl";
  // The import names pipe.wsdl relatively, so it resolves to the FIFO in the same folder.
  std::ofstream(main, std::ios::binary)
      << "<definitions xmlns='http://schemas.xmlsoap.org/wsdl/' targetNamespace='urn:main'>"
         "<import namespace='urn:pipe' location='pipe.wsdl'/></definitions>";
  WsdlClient client;
  // An unreadable referenced document makes the load throw a fault rather than return false, so
  // the lambda reports whether one was thrown.
  const auto faulted = test::ReturnsWithoutBlocking(fifo_, [&] {
    try {
      client.LoadLocation(test::FileLocation(main.string()));
    } catch (const ZRWebServicesDescFault&) {
      return true;
    }
    return false;
  });
  ASSERT_TRUE(faulted.has_value()) << "loading a referenced FIFO blocked";
  EXPECT_TRUE(*faulted);
  EXPECT_EQ(client.LastFailure().reason, LoadReport::Reason::Unreadable);
  // The recorded location is the resolved one: the folder's file location with a trailing
  // separator, followed by pipe.wsdl.
  EXPECT_EQ(client.LastFailure().location, test::FileLocation((folder_.Path() / "").string()) + "pipe.wsdl");
}

TEST_F(SpecialFilesTest, AProxyValueThatIsAFifoReadsAsEmptyAndTheFetchGoesDirect) {
  // The proxy key is a directory under the folder named by KXWSDL_REGISTRY, and each value is a
  // file in it, so UseProxy can be made a FIFO.
  const fs::path key =
      fs::path(std::getenv("KXWSDL_REGISTRY")) / "Software" / "Karvell" / "Lumaforge" / "11.5" / "ProxyServer";
  const fs::path useProxy = key / "UseProxy";
  ASSERT_TRUE(test::MakeFifo(useProxy));
  const auto value = test::ReturnsWithoutBlocking(useProxy, [] { return platform::ReadProxyValue("UseProxy"); });
  ASSERT_TRUE(value.has_value()) << "reading a proxy value FIFO blocked";
  // The key still counts as opened; only the value reads as empty.
  EXPECT_TRUE(value->keyOpened);
  EXPECT_EQ(value->text, "");

  test::LoopbackServer server(test::HttpReply("200 OK", "<definitions xmlns='http://schemas.xmlsoap.org/wsdl/'/>"));
  ASSERT_TRUE(server.Started());
  WsdlClient client;
  client.SetTimeout(5000);
  const auto loaded =
      test::ReturnsWithoutBlocking(useProxy, [&] { return client.LoadLocation(server.Url("/a.wsdl")); });
  ASSERT_TRUE(loaded.has_value()) << "a fetch reading a proxy value FIFO blocked";
  EXPECT_TRUE(*loaded);
  // The request line carries the bare path, as a direct fetch sends it, not a full URL as a
  // request through a proxy would.
  EXPECT_EQ(server.Request().substr(0, 18), "GET /a.wsdl HTTP/1");
}

TEST_F(SpecialFilesTest, AnInitialisationFileThatIsAFifoGivesTheFallback) {
  const fs::path ini = folder_.Path() / "kx.ini";
  ASSERT_TRUE(test::MakeFifo(ini));
  const auto beside = test::ReturnsWithoutBlocking(
      ini, [&] { return HostGenerationSettingsBeside((folder_.Path() / "host").u16string()).omitSoapParameterType; });
  ASSERT_TRUE(beside.has_value()) << "reading a kx.ini FIFO blocked";
  EXPECT_FALSE(*beside);
  const auto read = test::ReturnsWithoutBlocking(
      ini, [&] { return ReadIniInteger(ini.string(), u"Web Service", u"OmitSoapParameterType", 42); });
  ASSERT_TRUE(read.has_value()) << "reading a kx.ini FIFO blocked";
  EXPECT_EQ(*read, 42);
}

}  // namespace
}  // namespace kx

#endif
