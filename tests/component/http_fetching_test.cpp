// Fetching as the web serves documents: redirects followed within their limit, Basic
// credentials for the host they were given for and no other, proxies from the settings
// store, the environment and the run, and answers that end at their Content-Length.
// Everything runs against loopback servers.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/base64.h"
#include "component/http_test_support.h"
#include "component/wsdl_client.h"
#include "retrieval/loopback_server.h"
#include "retrieval/proxy_settings_scope.h"

namespace kx {
namespace {

using test::HttpReply;
using test::kTestTimeoutMs;
using test::ReadFixture;
using test::ServerOf;
using test::TargetOf;

constexpr char kAgentLine[] = "User-Agent: KX Proxy generator for WSDL\r\n";

std::string Moved(const std::string& status, const std::string& to) {
  return "HTTP/1.0 " + status + "\r\nLocation: " + to + "\r\n\r\n";
}

test::ServerScript Redirect(const std::string& status, const std::string& to) {
  return HttpReply(status, "", {"Location: " + to});
}

std::string HeaderBlockOf(const std::string& request) { return request.substr(request.find("\r\n") + 2); }

class HttpFetchingTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(settings_.Ready()); }

  static std::unique_ptr<WsdlClient> Client() {
    auto client = std::make_unique<WsdlClient>();
    client->SetTimeout(kTestTimeoutMs);
    return client;
  }

  test::ProxySettingsScope settings_;
};

// A moved document's relative references resolve against the location it was found at.
TEST_F(HttpFetchingTest, ARelativeRedirectMovesTheBaseOfTheDocumentsReferences) {
  auto server = ServerOf({
      {"/old/service.wsdl", Redirect("301 Moved Permanently", "../new/service.wsdl")},
      {"/new/service.wsdl", HttpReply("200 OK", ReadFixture("http/redirected/service.wsdl"))},
      {"/new/types/order.xsd", HttpReply("200 OK", ReadFixture("http/redirected/types/order.xsd"))},
  });
  ASSERT_TRUE(server->Started());
  auto client = Client();
  ASSERT_TRUE(client->LoadLocation(server->Url("/old/service.wsdl"))) << client->LastFailure().detail;
  EXPECT_EQ(client->BaseLocation(), server->Url("/new/"));
  ASSERT_EQ(server->Connections(), 3u);
  EXPECT_EQ(TargetOf(server->Request(1)), "/new/service.wsdl");
  EXPECT_EQ(TargetOf(server->Request(2)), "/new/types/order.xsd");
}

TEST_F(HttpFetchingTest, ChainsOfRedirectsAreFollowedUpToTheLimit) {
  const std::string document = ReadFixture("http/service.wsdl");
  auto server = ServerOf({
      {"/a", Redirect("302 Found", "/b?x=1")},
      {"/b?x=1", Redirect("307 Temporary Redirect", "c")},
      {"/c", Redirect("303 See Other", "/d")},
      {"/d", Redirect("308 Permanent Redirect", "/e")},
      {"/e", Redirect("301 Moved Permanently", "/f")},
      {"/f", HttpReply("200 OK", document)},
      {"/loop", Redirect("302 Found", "/loop")},
  });
  ASSERT_TRUE(server->Started());
  auto client = Client();
  // Five redirects in a row are followed.
  ASSERT_TRUE(client->LoadLocation(server->Url("/a"))) << client->LastFailure().detail;
  EXPECT_EQ(server->Connections(), 6u);

  // The sixth is not.
  EXPECT_FALSE(client->LoadLocation(server->Url("/loop")));
  EXPECT_EQ(server->Connections(), 12u);
  EXPECT_EQ(client->LastFailure().location, server->Url("/loop"));
  EXPECT_EQ(client->LastFailure().detail, "after 5 redirects, at " + server->Url("/loop") +
                                              ": more than 5 redirects: redirect 6 (HTTP status 302) from " +
                                              server->Url("/loop") + " to " + server->Url("/loop") + " not followed");
}

TEST_F(HttpFetchingTest, ARedirectToAnotherSchemeIsRefusedNamingTheHop) {
  auto server = ServerOf({{"/a", Redirect("301 Moved", "ftp://files.example/a.wsdl")},
                          {"/b", Redirect("302 Found", "file:///etc/passwd")}});
  ASSERT_TRUE(server->Started());
  auto client = Client();
  EXPECT_FALSE(client->LoadLocation(server->Url("/a")));
  EXPECT_EQ(client->LastFailure().detail, "redirect 1 (HTTP status 301) from " + server->Url("/a") +
                                              " to ftp://files.example/a.wsdl refused: not an http:// or https:// "
                                              "location");
  EXPECT_FALSE(client->LoadLocation(server->Url("/b")));
  EXPECT_NE(client->LastFailure().detail.find("to file:///etc/passwd refused"), std::string::npos);
  EXPECT_EQ(server->Connections(), 2u);
}

// Credentials from the location go out as Basic credentials and nowhere else: not in the
// request line, the Host line, the load report or its message.
TEST_F(HttpFetchingTest, CredentialsInTheLocationAreSentAsBasicCredentialsOnly) {
  auto server = ServerOf({{"/a.wsdl", HttpReply("200 OK", ReadFixture("http/service.wsdl"))}});
  ASSERT_TRUE(server->Started());
  const std::string port = std::to_string(server->Port());
  auto client = Client();
  ASSERT_TRUE(client->LoadLocation("http://Aladdin:open%20sesame@127.0.0.1:" + port + "/a.wsdl"));
  EXPECT_EQ(server->Request(0), "GET /a.wsdl HTTP/1.0\r\nHost: 127.0.0.1:" + port + "\r\n" + kAgentLine +
                                    "Authorization: Basic QWxhZGRpbjpvcGVuIHNlc2FtZQ==\r\n\r\n");
  EXPECT_EQ(client->BaseLocation(), server->Url("/"));

  // A failed load names the location without them.
  EXPECT_FALSE(client->LoadLocation("http://Aladdin:open%20sesame@127.0.0.1:" + port + "/missing.wsdl"));
  EXPECT_EQ(client->LastFailure().location, server->Url("/missing.wsdl"));
  EXPECT_EQ(client->LastFailure().detail, "HTTP status 404");
}

TEST_F(HttpFetchingTest, CredentialsAreNeverSentToAnotherHost) {
  auto other = ServerOf({{"/b.wsdl", HttpReply("200 OK", ReadFixture("http/service.wsdl"))}});
  ASSERT_TRUE(other->Started());
  // The same address under another name is another host, as another port is.
  const std::string elsewhere = "http://localhost:" + std::to_string(other->Port()) + "/b.wsdl";
  auto first = ServerOf({{"/a.wsdl", Redirect("302 Found", elsewhere)}});
  ASSERT_TRUE(first->Started());
  auto client = Client();
  client->SetExtraHeaders("Authorization: Bearer secret\r\nX-Trace: 7\r\nCookie: id=1\r\n");
  client->SetCredentials(std::pair<std::string, std::string>("given", "pw"));
  ASSERT_TRUE(client->LoadLocation("http://user:pass@127.0.0.1:" + std::to_string(first->Port()) + "/a.wsdl"))
      << client->LastFailure().detail;
  // The credentials given to the client win over those of the location.
  EXPECT_NE(first->Request(0).find("Authorization: Basic " + EncodeBase64("given:pw") + "\r\n"), std::string::npos);
  EXPECT_NE(first->Request(0).find("Authorization: Bearer secret\r\n"), std::string::npos);
  EXPECT_EQ(other->Request(0), "GET /b.wsdl HTTP/1.0\r\nHost: localhost:" + std::to_string(other->Port()) + "\r\n" +
                                   kAgentLine + "X-Trace: 7\r\n\r\n");
}

TEST_F(HttpFetchingTest, AnAnswerAskingForCredentialsSaysSo) {
  auto server = ServerOf({{"/a.wsdl", HttpReply("401 Unauthorized", "", {"WWW-Authenticate: Basic realm=\"x\""})}});
  ASSERT_TRUE(server->Started());
  auto client = Client();
  EXPECT_FALSE(client->LoadLocation(server->Url("/a.wsdl")));
  EXPECT_TRUE(client->LastFailure().credentialsAsked);
  EXPECT_EQ(client->LastFailure().detail,
            "HTTP status 401: the server asks for credentials (a user name and password)");
  EXPECT_FALSE(client->LoadLocation("http://u:wrong@127.0.0.1:" + std::to_string(server->Port()) + "/a.wsdl"));
  EXPECT_EQ(client->LastFailure().detail, "HTTP status 401: the server refused the credentials given");
}

// A complete answer on a connection the server keeps open ends at its Content-Length.
TEST_F(HttpFetchingTest, AnAnswerEndsAtItsContentLengthOnAKeptConnection) {
  const std::string document = ReadFixture("http/service.wsdl");
  const std::string answer =
      "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(document.size()) + "\r\n\r\n" + document;
  test::LoopbackServer server(test::ServerScript{{test::ServerStep{answer, 0}}, true, true});
  ASSERT_TRUE(server.Started());
  WsdlClient client;
  client.SetTimeout(60000);  // a fetch that waited for the close would fail the test's own limit
  client.SetMaxFetchTime(std::chrono::seconds(20));
  ASSERT_TRUE(client.LoadLocation(server.Url("/a.wsdl"))) << client.LastFailure().detail;
}

TEST_F(HttpFetchingTest, TheProxyPortMustBeAPortNumber) {
  test::LoopbackServer proxy(HttpReply("200 OK", ReadFixture("http/service.wsdl")));
  ASSERT_TRUE(proxy.Started());
  for (const char* port : {"99999", "-1", "abc", "0", "80x", "65536"}) {
    SCOPED_TRACE(port);
    settings_.UseLoopbackProxy(proxy.Port());
    settings_.Set("Port", port);
    auto client = Client();
    EXPECT_FALSE(client->LoadLocation("http://origin.invalid/a.wsdl"));
    EXPECT_EQ(client->LastFailure().detail, "the proxy setting \"Port\" is not a port number from 1 to 65535");
  }
  EXPECT_EQ(proxy.Connections(), 0u);
  settings_.Set("Port", " " + std::to_string(proxy.Port()) + " ");
  auto client = Client();
  EXPECT_TRUE(client->LoadLocation("http://origin.invalid/a.wsdl")) << client->LastFailure().detail;
}

// An https:// location through a proxy asks it for a tunnel first, with the proxy's
// credentials; nothing of the document's request goes to the proxy in the clear.
TEST_F(HttpFetchingTest, HttpsThroughTheStoredProxyAsksForATunnel) {
  test::LoopbackServer proxy(HttpReply("403 Forbidden", ""));
  ASSERT_TRUE(proxy.Started());
  settings_.UseLoopbackProxy(proxy.Port());
  settings_.Set("UserName", "Aladdin");
  settings_.Set("PassWord", "open sesame");
  auto client = Client();
  EXPECT_FALSE(client->LoadLocation("https://user:pw@origin.invalid:8443/a.wsdl"));
  EXPECT_EQ(proxy.Request(), std::string("CONNECT origin.invalid:8443 HTTP/1.0\r\nHost: origin.invalid:8443\r\n") +
                                 kAgentLine + "Proxy-Authorization:Basic QWxhZGRpbjpvcGVuIHNlc2FtZQ==\r\n\r\n");
  EXPECT_EQ(client->LastFailure().location, "https://origin.invalid:8443/a.wsdl");
  EXPECT_EQ(client->LastFailure().detail, "proxy 127.0.0.1:" + std::to_string(proxy.Port()) +
                                              " refused the tunnel to origin.invalid:8443 (HTTP status 403)");
}

TEST_F(HttpFetchingTest, AFailedConnectionToTheProxyNamesTheProxy) {
  const int port = test::FreeLoopbackPort();
  settings_.UseLoopbackProxy(port);
  auto client = Client();
  EXPECT_FALSE(client->LoadLocation("http://origin.invalid/a.wsdl"));
  EXPECT_EQ(client->LastFailure().detail, "proxy 127.0.0.1:" + std::to_string(port) + ": connection refused");
}

#ifndef _WIN32
// Off Windows the environment names a proxy when the settings store does not switch one
// on; on Windows the registry is the one source.
TEST_F(HttpFetchingTest, TheEnvironmentNamesTheProxyUnlessNoProxyExemptsTheHost) {
  auto proxy = ServerOf({{"http://origin.invalid/a.wsdl", HttpReply("200 OK", ReadFixture("http/service.wsdl"))}});
  ASSERT_TRUE(proxy->Started());
  const std::string proxyUrl = "http://px:s%40cret@127.0.0.1:" + std::to_string(proxy->Port());
  test::ProxySettingsScope::SetEnvironment("HTTP_PROXY", proxyUrl.c_str());
  auto client = Client();
  ASSERT_TRUE(client->LoadLocation("http://origin.invalid/a.wsdl")) << client->LastFailure().detail;
  EXPECT_EQ(proxy->Request(0),
            "GET http://origin.invalid/a.wsdl HTTP/1.0\r\nHost: origin.invalid:" + std::to_string(proxy->Port()) +
                "\r\n" + kAgentLine + "Proxy-Authorization:Basic " + EncodeBase64("px:s@cret") + "\r\n\r\n");

  // https_proxy for https://: the tunnel is asked of it.
  test::ProxySettingsScope::SetEnvironment("https_proxy", proxyUrl.c_str());
  EXPECT_FALSE(client->LoadLocation("https://origin.invalid/a.wsdl"));
  EXPECT_EQ(proxy->Request(1), std::string("CONNECT origin.invalid:443 HTTP/1.0\r\nHost: origin.invalid:443\r\n") +
                                   kAgentLine + "Proxy-Authorization:Basic " + EncodeBase64("px:s@cret") + "\r\n\r\n");

  // Exempt hosts go direct.
  test::LoopbackServer direct(HttpReply("200 OK", ReadFixture("http/service.wsdl")));
  ASSERT_TRUE(direct.Started());
  const std::string local = "http://localhost:" + std::to_string(direct.Port()) + "/a.wsdl";
  for (const char* exempt : {"*", "localhost", ".localhost", "other.example, LOCALHOST:80"}) {
    SCOPED_TRACE(exempt);
    test::ProxySettingsScope::SetEnvironment("no_proxy", exempt);
    EXPECT_TRUE(client->LoadLocation(local)) << client->LastFailure().detail;
  }
  EXPECT_EQ(direct.Connections(), 4u);
  EXPECT_EQ(direct.Request(3),
            "GET /a.wsdl HTTP/1.0\r\nHost: localhost:" + std::to_string(direct.Port()) + "\r\n" + kAgentLine + "\r\n");
  EXPECT_EQ(proxy->Connections(), 2u);
  // A name matches whole labels only: "calhost" does not exempt localhost.
  test::ProxySettingsScope::SetEnvironment("no_proxy", "calhost,example.org");
  EXPECT_FALSE(client->LoadLocation(local));
  EXPECT_EQ(client->LastFailure().detail, "HTTP status 404");
  EXPECT_EQ(proxy->Connections(), 3u);

  // The settings store switched on wins; so do a proxy or no proxy given for the run.
  test::LoopbackServer stored(HttpReply("200 OK", ReadFixture("http/service.wsdl")));
  ASSERT_TRUE(stored.Started());
  settings_.UseLoopbackProxy(stored.Port());
  EXPECT_TRUE(client->LoadLocation("http://origin.invalid/a.wsdl"));
  EXPECT_EQ(stored.Connections(), 1u);
  client->SetProxyMode(ProxyMode::Off);
  EXPECT_TRUE(client->LoadLocation(local));
  EXPECT_EQ(direct.Connections(), 5u);
  client->SetProxyMode(ProxyMode::Explicit, "127.0.0.1:" + std::to_string(proxy->Port()));
  EXPECT_TRUE(client->LoadLocation("http://origin.invalid/a.wsdl"));
  EXPECT_EQ(proxy->Connections(), 4u);
  EXPECT_EQ(stored.Connections(), 1u);
}
#endif

}  // namespace
}  // namespace kx
