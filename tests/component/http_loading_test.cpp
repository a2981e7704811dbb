// Loading a description over HTTP: the request a fetch composes from the location, the
// proxy settings and the client's HTTP settings, and the outcome of the exchange, against
// loopback servers with proxy settings private to each test.
#include "retrieval/http_loading.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "base/fault.h"
#include "base/utf8.h"
#include "component/http_test_support.h"
#include "component/wsdl_client.h"
#include "component/zrwsdl_client_obj.h"
#include "fetch_options.h"
#include "inspect_command.h"
#include "retrieval/event_socket.h"
#include "retrieval/http_client.h"
#include "retrieval/loopback_server.h"
#include "retrieval/proxy_settings_scope.h"
#include "test_bstr.h"
#include "test_paths.h"
#include "wsdl/wsdl_model.h"

namespace kx {
namespace {

using test::kTestTimeoutMs;
using test::ReadFixture;
using test::ServerOf;
using test::TargetOf;

constexpr char kAgent[] = "KX Proxy generator for WSDL";

ProxySettings Proxy(std::string host, std::string port, std::string userName = "", std::string password = "") {
  return ProxySettings{true, std::move(host), std::move(port), std::move(userName), std::move(password)};
}

TEST(ComposeRequestTest, ConnectsToTheServerOrTheProxyWithTheHostLineOfTheConnection) {
  struct Case {
    const char* description;
    ProxySettings proxy;
    const char* connectHost;
    std::int32_t connectPort;
    const char* headers;
  };
  const Case cases[] = {
      {"direct", ProxySettings{}, "h", 8081, "Host: h:8081\r\nUser-Agent: KX Proxy generator for WSDL\r\n"},
      {"direct, proxy values ignored", ProxySettings{false, "p", "3128", "name", "pw"}, "h", 8081,
       "Host: h:8081\r\nUser-Agent: KX Proxy generator for WSDL\r\n"},
      {"proxy with a port", Proxy("p", "3128"), "p", 3128,
       "Host: h:3128\r\nUser-Agent: KX Proxy generator for WSDL\r\n"},
      {"proxy without a port", Proxy("p", ""), "p", 80, "Host: h:80\r\nUser-Agent: KX Proxy generator for WSDL\r\n"},
      {"proxy port read as a decimal number", Proxy("p", " +8080x"), "p", 8080,
       "Host: h:8080\r\nUser-Agent: KX Proxy generator for WSDL\r\n"},
      {"proxy port without digits", Proxy("p", "abc"), "p", 0,
       "Host: h:0\r\nUser-Agent: KX Proxy generator for WSDL\r\n"},
      {"proxy without a host", Proxy("", "3128"), "", 3128,
       "Host: h:3128\r\nUser-Agent: KX Proxy generator for WSDL\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.description);
    const HttpRequestPlan plan = ComposeRequest("h", 8081, "/a.wsdl", c.proxy, kAgent, "");
    EXPECT_EQ(plan.connectHost, c.connectHost);
    EXPECT_EQ(plan.connectPort, c.connectPort);
    EXPECT_EQ(plan.headers, c.headers);
  }
}

TEST(ComposeRequestTest, BasicCredentialsGoToAProxyOnly) {
  struct Case {
    const char* description;
    ProxySettings proxy;
    const char* lastLine;  // empty: no credentials line
  };
  const Case cases[] = {
      {"user name and password", Proxy("p", "", "Aladdin", "open sesame"),
       "Proxy-Authorization:Basic QWxhZGRpbjpvcGVuIHNlc2FtZQ==\r\n"},
      {"user name with an empty password", Proxy("p", "", "name", ""), "Proxy-Authorization:Basic bmFtZTo=\r\n"},
      {"password without a user name", Proxy("p", "", "", "pw"), "Proxy-Authorization:Basic OnB3\r\n"},
      {"neither", Proxy("p", "", "", ""), ""},
      {"credentials without the proxy", ProxySettings{false, "p", "", "name", "pw"}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.description);
    const HttpRequestPlan plan = ComposeRequest("h", 80, "/a", c.proxy, kAgent, "X-One: 1\r\n");
    const std::string expected = "Host: h:" + std::to_string(plan.connectPort) +
                                 "\r\nUser-Agent: KX Proxy generator for WSDL\r\nX-One: 1\r\n" + c.lastLine;
    EXPECT_EQ(plan.headers, expected);
  }
}

TEST(ComposeRequestTest, ExtraHeadersAndUserAgentAreCopiedVerbatim) {
  const HttpRequestPlan plan =
      ComposeRequest("H", 80, "/a", ProxySettings{}, "agent/1.0 (x)", "X-One: 1\r\nX-Two:2\r\nbroken line");
  EXPECT_EQ(plan.headers, "Host: H:80\r\nUser-Agent: agent/1.0 (x)\r\nX-One: 1\r\nX-Two:2\r\nbroken line");
  EXPECT_EQ(ComposeRequest("h", 80, "/a", ProxySettings{}, "", "").headers, "Host: h:80\r\nUser-Agent: \r\n");
}

TEST(ComposeRequestTest, SplitsTheTargetAtItsFirstQuestionMark) {
  struct Case {
    const char* target;
    const char* path;
    const char* query;
  };
  const Case cases[] = {
      {"/svc/a.wsdl?wsdl", "/svc/a.wsdl", "wsdl"},
      {"/a?b=1?c=2", "/a", "b=1?c=2"},
      {"/a?", "/a", ""},
      {"/a", "/a", ""},
      {"http://h:81/svc?wsdl", "http://h:81/svc", "wsdl"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    const HttpRequestPlan plan = ComposeRequest("h", 80, c.target, ProxySettings{}, kAgent, "");
    EXPECT_EQ(plan.path, c.path);
    EXPECT_EQ(plan.query, c.query);
  }
}

TEST(RequestTargetTest, IsTheWholeLocationForAProxyAndThePathOtherwise) {
  EXPECT_EQ(RequestTarget(true, "HTTP://H/A?B", "/A?B"), "HTTP://H/A?B");
  EXPECT_EQ(RequestTarget(false, "HTTP://H/A?B", "/A?B"), "/A?B");
}

// The command-line options of the commands that read a description.
TEST(FetchOptionsTest, EachHeaderOptionTakesOneLineAndTheSettingsReachTheClient) {
  CLI::App app;
  cli::FetchOptions fetch;
  std::string location;
  app.add_option("LOCATION", location)->required();
  cli::AddFetchOptions(app, fetch);
  std::vector<std::string> args = {"kxwsdl",   "--header",   "X-One: 1",  "--user-agent", "agent/2",
                                   "--header", "X-Two: a b", "--timeout", "250",          "http://h/a.wsdl"};
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  ASSERT_NO_THROW(app.parse(static_cast<int>(argv.size()), argv.data()));
  EXPECT_EQ(location, "http://h/a.wsdl");
  EXPECT_EQ(fetch.headers, (std::vector<std::string>{"X-One: 1", "X-Two: a b"}));

  WsdlClient client;
  cli::ApplyFetchOptions(fetch, client);
  EXPECT_EQ(client.UserAgent(), "agent/2");
  EXPECT_EQ(client.ExtraHeaders(), "X-One: 1\r\nX-Two: a b\r\n");
  EXPECT_EQ(client.Timeout(), 250);

  WsdlClient untouched;
  cli::ApplyFetchOptions(cli::FetchOptions{}, untouched);
  EXPECT_EQ(untouched.UserAgent(), kDefaultUserAgent);
  EXPECT_EQ(untouched.ExtraHeaders(), "");
  EXPECT_EQ(untouched.Timeout(), kDefaultTimeoutMs);
}

TEST(FetchOptionsTest, TheTimeoutMustBePositive) {
  for (const char* value : {"0", "-5", "abc"}) {
    SCOPED_TRACE(value);
    CLI::App app;
    cli::FetchOptions fetch;
    cli::AddFetchOptions(app, fetch);
    std::vector<std::string> args = {"kxwsdl", "--timeout", value};
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    EXPECT_THROW(app.parse(static_cast<int>(argv.size()), argv.data()), CLI::ParseError);
  }
}

TEST(FetchOptionsTest, TheSizeAndTimeLimitsReachTheClient) {
  CLI::App app;
  cli::FetchOptions fetch;
  cli::AddFetchOptions(app, fetch);
  std::vector<std::string> args = {"kxwsdl", "--max-size", "1000", "--max-time", "7"};
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  ASSERT_NO_THROW(app.parse(static_cast<int>(argv.size()), argv.data()));
  WsdlClient client;
  cli::ApplyFetchOptions(fetch, client);
  EXPECT_EQ(client.MaxDocumentSize(), 1000u);
  EXPECT_EQ(client.MaxFetchTime(), std::chrono::seconds(7));

  WsdlClient untouched;
  cli::ApplyFetchOptions(cli::FetchOptions{}, untouched);
  EXPECT_EQ(untouched.MaxDocumentSize(), kMaxDocumentBytes);
  EXPECT_EQ(untouched.MaxDocumentSize(), 268435456u);
  EXPECT_EQ(untouched.MaxFetchTime(), std::chrono::seconds(300));
}

TEST(FetchOptionsTest, TheSizeAndTimeLimitsMustBePositiveNumbers) {
  const std::vector<std::vector<std::string>> rejected = {
      {"--max-size", "0"},
      {"--max-size", "-5"},
      {"--max-size", "abc"},
      {"--max-time", "0"},
      {"--max-time", "-1"},
      {"--max-time", "x"},
      {"--max-time", "99999999999999"},
  };
  for (const auto& option : rejected) {
    SCOPED_TRACE(option[0] + " " + option[1]);
    CLI::App app;
    cli::FetchOptions fetch;
    cli::AddFetchOptions(app, fetch);
    std::vector<std::string> args = {"kxwsdl", option[0], option[1]};
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    EXPECT_THROW(app.parse(static_cast<int>(argv.size()), argv.data()), CLI::ParseError);
  }
}

TEST(FetchFailureTextTest, NamesTheLimitThatEndedTheFetch) {
  const FetchLimits limits{1000, std::chrono::seconds(2)};
  struct Case {
    std::int32_t error;
    FetchLimits limits;
    const char* text;
  };
  const Case cases[] = {
      {kErrorBodyTooLarge, FetchLimits{}, "the document is larger than the limit of 268435456 bytes"},
      {kErrorBodyTooLarge, limits, "the document is larger than the limit of 1000 bytes"},
      {kErrorRunTimeExceeded, FetchLimits{}, "no complete answer within 300 seconds"},
      {kErrorRunTimeExceeded, limits, "no complete answer within 2 seconds"},
      {kErrorRunTimeExceeded, FetchLimits{1, std::chrono::seconds(1)}, "no complete answer within 1 second"},
      {kErrorRunTimeExceeded, FetchLimits{1, std::chrono::milliseconds(1500)},
       "no complete answer within 1500 milliseconds"},
      {kErrorHeaderLineTooLong, limits, "a header line of the answer is longer than the limit of 65536 bytes"},
      {kErrorHeaderBlockTooLarge, limits, "the header block of the answer is larger than the limit of 1048576 bytes"},
      {kErrorOutOfMemory, limits, "not enough memory to hold the document"},
      {kErrorWaitTimeout, limits, "no answer within the time limit"},
      {kErrorConnectionRefused, limits, "connection refused"},
      {10054, limits, "the connection was reset by the peer"},
      {10060, limits, "the connection timed out"},
      {10065, limits, "the host is unreachable"},
      {10051, limits, "the network is unreachable"},
      {12345, limits, "network error 12345"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    EXPECT_EQ(FetchFailureText(c.error, c.limits), c.text);
  }
}

TEST(StatusFailureTextTest, RepeatsAPeersStatusCodeOnlyUpToItsLimit) {
  EXPECT_EQ(StatusFailureText("404"), "HTTP status 404");
  EXPECT_EQ(StatusFailureText(std::string(32, '9')), "HTTP status " + std::string(32, '9'));
  EXPECT_EQ(StatusFailureText(std::string(100000, '9')), "HTTP status " + std::string(32, '9') + "...");
  EXPECT_EQ(StatusFailureText(""), "an answer without an HTTP status line");
}

// Loading over loopback servers.
// Loading over loopback servers.

std::u16string ServiceNames(const WsdlClient& client) {
  std::u16string names;
  if (client.Model() == nullptr) return u"(no model)";
  for (const auto& [name, service] : client.Model()->Definitions().Services()) names += name + u" ";
  return names;
}

std::string Request(const std::string& target, int port, const std::string& more = "",
                    const std::string& host = "127.0.0.1") {
  return "GET " + target + " HTTP/1.0\r\nHost: " + host + ":" + std::to_string(port) +
         "\r\nUser-Agent: KX Proxy generator for WSDL\r\n" + more + "\r\n";
}

class HttpLoadingTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(settings_.Ready()); }

  // A client with a short time limit and the model of a local document, which a failed
  // fetch must leave in place.
  std::unique_ptr<WsdlClient> ClientWithModel() {
    auto client = std::make_unique<WsdlClient>();
    client->SetTimeout(kTestTimeoutMs);
    EXPECT_TRUE(client->LoadLocation(test::FileLocation(test::DataPath("loading/minimal.wsdl"))));
    return client;
  }

  test::ProxySettingsScope settings_;
};

TEST_F(HttpLoadingTest, ADirectFetchSendsTheRequestLineHostAndUserAgent) {
  test::LoopbackServer server(test::HttpReply("200 OK", ReadFixture("http/service.wsdl")));
  ASSERT_TRUE(server.Started());
  WsdlClient client;
  client.SetTimeout(kTestTimeoutMs);
  const std::string location = server.Url("/svc/a.wsdl?wsdl");
  ASSERT_TRUE(client.LoadLocation(location));
  EXPECT_EQ(server.Request(), Request("/svc/a.wsdl?wsdl", server.Port()));
  EXPECT_EQ(ServiceNames(client), u"Fetched ");
  EXPECT_EQ(client.BaseLocation(), server.Url("/svc/"));
  EXPECT_EQ(client.Model()->DocumentLocation(), server.Url("/svc/"));
}

TEST_F(HttpLoadingTest, ThroughAProxyTheRequestNamesTheWholeLocation) {
  struct Case {
    const char* description;
    const char* userName;  // null: no value
    const char* password;
    std::string credentials;  // the line expected, empty for none
  };
  const Case cases[] = {
      {"no credentials", nullptr, nullptr, ""},
      {"empty credentials", "", "", ""},
      {"user name and password", "Aladdin", "open sesame",
       "Proxy-Authorization:Basic QWxhZGRpbjpvcGVuIHNlc2FtZQ==\r\n"},
      {"user name with an empty password", "name", "", "Proxy-Authorization:Basic bmFtZTo=\r\n"},
  };
  const std::string location = "http://origin.invalid:8080/svc/a.wsdl?wsdl";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.description);
    test::LoopbackServer proxy(test::HttpReply("200 OK", ReadFixture("http/service.wsdl")));
    ASSERT_TRUE(proxy.Started());
    settings_.UseLoopbackProxy(proxy.Port());
    settings_.Remove("UserName");
    settings_.Remove("PassWord");
    if (c.userName) settings_.Set("UserName", c.userName);
    if (c.password) settings_.Set("PassWord", c.password);
    WsdlClient client;
    client.SetTimeout(kTestTimeoutMs);
    ASSERT_TRUE(client.LoadLocation(location));
    EXPECT_EQ(proxy.Request(), Request(location, proxy.Port(), c.credentials, "origin.invalid"));
    EXPECT_EQ(ServiceNames(client), u"Fetched ");
  }
}

TEST_F(HttpLoadingTest, ProxySettingsAreReadAnewForEveryFetch) {
  test::LoopbackServer server(test::HttpReply("200 OK", ReadFixture("http/service.wsdl")));
  ASSERT_TRUE(server.Started());
  WsdlClient client;
  client.SetTimeout(kTestTimeoutMs);
  settings_.UseLoopbackProxy(server.Port());
  ASSERT_TRUE(client.LoadLocation(server.Url("/a.wsdl")));
  settings_.Set("UseProxy", "yes");  // not exactly "YES": no proxy
  ASSERT_TRUE(client.LoadLocation(server.Url("/a.wsdl")));
  EXPECT_EQ(TargetOf(server.Request(0)), server.Url("/a.wsdl"));
  EXPECT_EQ(TargetOf(server.Request(1)), "/a.wsdl");
}

TEST_F(HttpLoadingTest, OnlyAStatusOf200IsRead) {
  const std::string document = ReadFixture("http/service.wsdl");
  struct Case {
    const char* description;
    test::ServerScript answer;
    const char* detail;
  };
  const Case cases[] = {
      {"moved, but nowhere", test::HttpReply("301 Moved Permanently", "", {}), "HTTP status 301"},
      {"found, with a field that is no Location", test::HttpReply("302 Found", document, {"Content-Location: /x"}),
       "HTTP status 302"},
      {"a status that is no redirect", test::HttpReply("300 Multiple Choices", document, {"Location: /service.wsdl"}),
       "HTTP status 300"},
      {"missing", test::HttpReply("404 Not Found", document), "HTTP status 404"},
      {"server error", test::HttpReply("500 Internal Server Error", document), "HTTP status 500"},
      {"no content", test::HttpReply("204 No Content", ""), "HTTP status 204"},
      {"HTTP/0.9: no status line, the whole answer is body", test::ServerScript{{test::ServerStep{document, 0}}},
       "an answer without an HTTP status line"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.description);
    auto server = ServerOf({{"/a.wsdl", c.answer}, {"/service.wsdl", test::HttpReply("200 OK", document)}});
    ASSERT_TRUE(server->Started());
    auto client = ClientWithModel();
    const WsdlModel* before = client->Model();
    const std::string location = server->Url("/a.wsdl");
    EXPECT_FALSE(client->LoadLocation(location));
    EXPECT_EQ(client->Model(), before);
    EXPECT_EQ(client->BaseLocation(), server->Url("/"));
    EXPECT_EQ(server->Connections(), 1u);
    EXPECT_EQ(client->LastFailure().reason, LoadReport::Reason::Unreadable);
    EXPECT_EQ(client->LastFailure().location, location);
    EXPECT_EQ(client->LastFailure().detail, c.detail);
  }
}

TEST_F(HttpLoadingTest, AFetchWithoutAnAnswerFailsAndKeepsTheModel) {
  auto client = ClientWithModel();
  const WsdlModel* before = client->Model();
  const std::string location = "http://127.0.0.1:" + std::to_string(test::FreeLoopbackPort()) + "/a.wsdl";
  EXPECT_FALSE(client->LoadLocation(location));
  EXPECT_EQ(client->Model(), before);
  EXPECT_EQ(client->LastFailure().reason, LoadReport::Reason::Unreadable);
  EXPECT_EQ(client->LastFailure().location, location);
  EXPECT_EQ(client->LastFailure().detail, "connection refused");

  // A proxy switched on without a host: nothing is sent.
  settings_.Set("UseProxy", "YES");
  EXPECT_FALSE(client->LoadLocation("http://origin.invalid/a.wsdl"));
  EXPECT_EQ(client->Model(), before);
  EXPECT_EQ(client->LastFailure().detail, "the proxy is switched on but the proxy setting \"Host\" is empty");
}

TEST_F(HttpLoadingTest, ADocumentThatFailsToReadKeepsItsPartialModel) {
  struct Case {
    const char* fixture;
    LoadReport::Reason reason;
  };
  const Case cases[] = {
      {"http/partial.wsdl", LoadReport::Reason::SyntaxError},
      {"loading/syntax_error.wsdl", LoadReport::Reason::SyntaxError},
      {"loading/undeclared_prefix.wsdl", LoadReport::Reason::SyntaxError},
      {"inspect/dropped_fault.wsdl", LoadReport::Reason::DroppedFault},
      {"loading/empty.wsdl", LoadReport::Reason::SyntaxError},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fixture);
    test::LoopbackServer server(test::HttpReply("200 OK", ReadFixture(c.fixture)));
    ASSERT_TRUE(server.Started());
    auto client = ClientWithModel();
    const WsdlModel* before = client->Model();
    EXPECT_FALSE(client->LoadLocation(server.Url("/a.wsdl")));
    ASSERT_NE(client->Model(), nullptr);
    EXPECT_NE(client->Model(), before);
    EXPECT_EQ(client->Model()->DocumentLocation(), server.Url("/"));
    EXPECT_EQ(client->LastFailure().reason, c.reason);
    // The same bytes from a local document leave no model.
    WsdlClient local;
    EXPECT_FALSE(local.LoadBytes(test::FileLocation("a.wsdl"), ReadFixture(c.fixture)));
    EXPECT_EQ(local.Model(), nullptr);
  }
  test::LoopbackServer server(test::HttpReply("200 OK", ReadFixture("http/partial.wsdl")));
  WsdlClient client;
  client.SetTimeout(kTestTimeoutMs);
  EXPECT_FALSE(client.LoadLocation(server.Url("/partial.wsdl")));
  EXPECT_EQ(ServiceNames(client), u"BeforeTheError ");
  EXPECT_EQ(client.LastFailure().line, 4u);
}

TEST_F(HttpLoadingTest, ARelativeReferenceIsFetchedFromTheSameFolder) {
  auto server = ServerOf({{"/dir/main.wsdl", test::HttpReply("200 OK", ReadFixture("http/main.wsdl"))},
                          {"/dir/imported.wsdl", test::HttpReply("200 OK", ReadFixture("http/imported.wsdl"))}});
  ASSERT_TRUE(server->Started());
  WsdlClient client;
  client.SetTimeout(kTestTimeoutMs);
  ASSERT_TRUE(client.LoadLocation(server->Url("/dir/main.wsdl")));
  EXPECT_EQ(ServiceNames(client), u"Imported Main ");
  ASSERT_EQ(server->Connections(), 2u);
  EXPECT_EQ(server->Request(1), Request("/dir/imported.wsdl", server->Port()));
}

TEST_F(HttpLoadingTest, ThroughAProxyAReferenceIsRequestedByItsWholeLocation) {
  auto proxy = ServerOf(
      {{"http://origin.invalid/dir/main.wsdl", test::HttpReply("200 OK", ReadFixture("http/main.wsdl"))},
       {"http://origin.invalid/dir/imported.wsdl", test::HttpReply("200 OK", ReadFixture("http/imported.wsdl"))}});
  ASSERT_TRUE(proxy->Started());
  settings_.UseLoopbackProxy(proxy->Port());
  WsdlClient client;
  client.SetTimeout(kTestTimeoutMs);
  ASSERT_TRUE(client.LoadLocation("http://origin.invalid/dir/main.wsdl"));
  EXPECT_EQ(ServiceNames(client), u"Imported Main ");
  ASSERT_EQ(proxy->Connections(), 2u);
  EXPECT_EQ(proxy->Request(1), Request("http://origin.invalid/dir/imported.wsdl", proxy->Port(), "", "origin.invalid"));
}

TEST_F(HttpLoadingTest, ADocumentFetchedOverHttpCannotImportALocalFile) {
  const std::string local = test::FileLocation(test::DataPath("http/imported.wsdl"));
  const std::string document =
      "<definitions xmlns='http://schemas.xmlsoap.org/wsdl/' targetNamespace='urn:remote'>"
      "<import namespace='urn:http-imported' location='" +
      local + "'/></definitions>";
  test::LoopbackServer server(test::HttpReply("200 OK", document));
  ASSERT_TRUE(server.Started());
  WsdlClient client;
  client.SetTimeout(kTestTimeoutMs);
  try {
    client.LoadLocation(server.Url("/remote.wsdl"));
    ADD_FAILURE() << "the import did not fail";
  } catch (const ZRWebServicesDescFault& fault) {
    EXPECT_EQ(EncodeUtf8(fault.Message()), "Unable to process document referenced in 'import' element.");
  }
  EXPECT_EQ(client.LastFailure().reason, LoadReport::Reason::NotAllowed);
  EXPECT_EQ(client.LastFailure().location, local);
  EXPECT_EQ(server.Connections(), 1u);
}

TEST_F(HttpLoadingTest, TheHostsHttpSettingsReachTheRequestButNotTheReferencedDocuments) {
  auto server = ServerOf({{"/dir/main.wsdl", test::HttpReply("200 OK", ReadFixture("http/main.wsdl"))},
                          {"/dir/imported.wsdl", test::HttpReply("200 OK", ReadFixture("http/imported.wsdl"))}});
  ASSERT_TRUE(server->Started());
  ZRWSDLclientobj component;
  VARIANT_BOOL result = VARIANT_FALSE;
  component.SetUserAgent(test::Bstr(std::string("agent/7 (test)")).get(), &result);
  component.SetHTTPHeaders(test::Bstr(std::string("X-Trace: 1\r\nX-More: two\r\n")).get(), &result);
  component.SetHTTPTimeout(kTestTimeoutMs, &result);
  component.ParseFile(test::Bstr(server->Url("/dir/main.wsdl")).get(), &result);
  EXPECT_EQ(result, VARIANT_TRUE);
  ASSERT_EQ(server->Connections(), 2u);
  EXPECT_EQ(server->Request(0), "GET /dir/main.wsdl HTTP/1.0\r\nHost: 127.0.0.1:" + std::to_string(server->Port()) +
                                    "\r\nUser-Agent: agent/7 (test)\r\nX-Trace: 1\r\nX-More: two\r\n\r\n");
  // A referenced document is read by a fresh client with the initial settings.
  EXPECT_EQ(server->Request(1), Request("/dir/imported.wsdl", server->Port()));
}

TEST_F(HttpLoadingTest, TheHostsTimeoutBoundsEachWait) {
  // The whole answer arrives, but the server never closes: the fetch ends after the time
  // limit of the wait for the close, and fails.
  test::ServerScript answer = test::HttpReply("200 OK", ReadFixture("http/service.wsdl"));
  answer.keepOpen = true;
  test::LoopbackServer server(answer);
  ASSERT_TRUE(server.Started());
  ZRWSDLclientobj component;
  VARIANT_BOOL result = VARIANT_TRUE;
  component.SetHTTPTimeout(300, &result);
  const auto start = std::chrono::steady_clock::now();
  component.ParseFile(test::Bstr(server.Url("/a.wsdl")).get(), &result);
  const auto elapsed = std::chrono::steady_clock::now() - start;
  EXPECT_EQ(result, VARIANT_FALSE);
  EXPECT_GE(elapsed, std::chrono::milliseconds(250));
  EXPECT_LT(elapsed, std::chrono::milliseconds(kTestTimeoutMs));
}

TEST_F(HttpLoadingTest, KxwsdlInspectSendsItsOptionsAndExplainsAFailedFetch) {
  auto server = ServerOf({{"/a.wsdl", test::HttpReply("200 OK", ReadFixture("http/service.wsdl"))}});
  ASSERT_TRUE(server->Started());
  cli::InspectOptions options;
  options.location = server->Url("/a.wsdl");
  options.fetch.userAgent = "cli/1";
  options.fetch.headers = {"X-Cli: yes"};
  options.fetch.timeoutMs = kTestTimeoutMs;
  std::ostringstream out, err;
  EXPECT_EQ(cli::RunInspect(options, out, err), 0) << err.str();
  EXPECT_EQ(server->Request(0), "GET /a.wsdl HTTP/1.0\r\nHost: 127.0.0.1:" + std::to_string(server->Port()) +
                                    "\r\nUser-Agent: cli/1\r\nX-Cli: yes\r\n\r\n");

  options.location = server->Url("/missing.wsdl");
  std::ostringstream out2, err2;
  EXPECT_EQ(cli::RunInspect(options, out2, err2), 1);
  EXPECT_EQ(err2.str(), "kxwsdl: " + options.location + ": cannot be read (HTTP status 404)\n");
}

// The limits of one fetch: size, time and header block, each failing the fetch with words
// that name it, and each keeping the model the client had.
TEST_F(HttpLoadingTest, AnAnswerBeyondALimitFailsAndSaysWhich) {
  const std::string document = ReadFixture("http/service.wsdl");
  test::ServerScript endlessBody;
  endlessBody.steps = {{"HTTP/1.0 200 OK\r\n\r\n", 0}};
  for (int i = 0; i < 16; ++i) endlessBody.steps.push_back({std::string(65536, 'x'), 0});
  endlessBody.keepOpen = true;
  test::ServerScript endlessLine = endlessBody;
  endlessLine.steps.front().bytes = "HTTP/1.0 200 OK\r\nX-Endless: ";
  test::ServerScript trickle;
  trickle.steps = test::SplitIntoSteps("HTTP/1.0 200 OK\r\n\r\n" + document, 1, 50);
  trickle.keepOpen = true;
  struct Case {
    const char* description;
    test::ServerScript answer;
    const char* detail;
  };
  const Case cases[] = {
      {"an endless body", endlessBody, "the document is larger than the limit of 100000 bytes"},
      {"an endless header line", endlessLine, "a header line of the answer is longer than the limit of 65536 bytes"},
      {"a trickle", trickle, "no complete answer within 1 second"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.description);
    test::LoopbackServer server(c.answer);
    ASSERT_TRUE(server.Started());
    auto client = ClientWithModel();
    client->SetMaxDocumentSize(100000);
    client->SetMaxFetchTime(std::chrono::seconds(1));
    const WsdlModel* before = client->Model();
    const std::string location = server.Url("/a.wsdl");
    EXPECT_FALSE(client->LoadLocation(location));
    EXPECT_EQ(client->Model(), before);
    EXPECT_EQ(client->LastFailure().reason, LoadReport::Reason::Unreadable);
    EXPECT_EQ(client->LastFailure().location, location);
    EXPECT_EQ(client->LastFailure().detail, c.detail);
  }
}

TEST_F(HttpLoadingTest, ADocumentAtTheSizeLimitIsRead) {
  const std::string document = ReadFixture("http/service.wsdl");
  test::LoopbackServer server(test::HttpReply("200 OK", document));
  ASSERT_TRUE(server.Started());
  WsdlClient client;
  client.SetTimeout(kTestTimeoutMs);
  client.SetMaxDocumentSize(document.size());
  ASSERT_TRUE(client.LoadLocation(server.Url("/a.wsdl")));
  EXPECT_EQ(ServiceNames(client), u"Fetched ");
}

TEST_F(HttpLoadingTest, ALocalFileBeyondTheSizeLimitIsRefusedAndKxwsdlSaysSo) {
  const std::string path = test::DataPath("http/service.wsdl");
  const std::size_t size = ReadFixture("http/service.wsdl").size();
  WsdlClient atLimit;
  atLimit.SetMaxDocumentSize(size);
  EXPECT_TRUE(atLimit.LoadLocation(test::FileLocation(path)));
  WsdlClient client;
  client.SetMaxDocumentSize(size - 1);
  EXPECT_FALSE(client.LoadLocation(test::FileLocation(path)));
  EXPECT_EQ(client.Model(), nullptr);
  EXPECT_EQ(client.LastFailure().reason, LoadReport::Reason::Unreadable);
  EXPECT_EQ(client.LastFailure().detail,
            "the document is larger than the limit of " + std::to_string(size - 1) + " bytes");

  cli::InspectOptions options;
  options.location = path;
  options.fetch.maxSizeBytes = 10;
  std::ostringstream out, err;
  EXPECT_EQ(cli::RunInspect(options, out, err), 1);
  EXPECT_EQ(err.str(),
            "kxwsdl: file://" + path + ": cannot be read (the document is larger than the limit of 10 bytes)\n");
}

// Nothing from a location reaches the request unescaped: a host that is not a host name
// is refused before anything is sent, directly or through a proxy.
TEST_F(HttpLoadingTest, ALocationWithABadHostIsRefusedBeforeAnythingIsSent) {
  test::LoopbackServer proxy(test::HttpReply("200 OK", ReadFixture("http/service.wsdl")));
  ASSERT_TRUE(proxy.Started());
  const std::string hosts[] = {
      "victim\r\nX-Injected: 1",
      "victim&#13;&#10;X-Injected:1",
      "victim\n",
      "victim\r",
      "vic tim",
      "victim%0d%0a",
      "",
      std::string("victim\0", 7),
      "caf\xC3\xA9",
  };
  for (const bool throughProxy : {true, false}) {
    if (throughProxy) {
      settings_.UseLoopbackProxy(proxy.Port());
    } else {
      settings_.Set("UseProxy", "NO");
    }
    for (const std::string& host : hosts) {
      SCOPED_TRACE(testing::Message() << (throughProxy ? "through the proxy: " : "direct: ") << host);
      const std::string location = "http://" + host + "/a.wsdl";
      auto client = ClientWithModel();
      const WsdlModel* before = client->Model();
      EXPECT_FALSE(client->LoadLocation(location));
      EXPECT_EQ(client->Model(), before);
      EXPECT_EQ(client->LastFailure().reason, LoadReport::Reason::Unreadable);
      EXPECT_EQ(client->LastFailure().location, location);
      EXPECT_EQ(client->LastFailure().detail, "invalid host name in location");
    }
  }
  EXPECT_EQ(proxy.Connections(), 0u);
}

TEST_F(HttpLoadingTest, ThroughAProxyTheRequestBytesOfACleanLocationAreExact) {
  struct Case {
    const char* location;
    const char* request;
  };
  const Case cases[] = {
      {"http://Origin-1.example:8080/svc/a b.wsdl?x=1&y=%41#f",
       "GET http://Origin-1.example:8080/svc/a+b.wsdl?x=1&y=%2541%23f HTTP/1.0\r\n"
       "Host: Origin-1.example:{port}\r\nUser-Agent: KX Proxy generator for WSDL\r\n\r\n"},
      {"http://origin.example:80\r\nX-Injected: 1/a.wsdl\r\nX-Too: 2",
       "GET http://origin.example:80%0D%0AX-Injected:+1/a.wsdl%0D%0AX-Too:+2 HTTP/1.0\r\n"
       "Host: origin.example:{port}\r\nUser-Agent: KX Proxy generator for WSDL\r\n\r\n"},
      {"http://[::1]:8080/a.wsdl",
       "GET http://%5B::1%5D:8080/a.wsdl HTTP/1.0\r\n"
       "Host: [::1]:{port}\r\nUser-Agent: KX Proxy generator for WSDL\r\n\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.location);
    test::LoopbackServer proxy(test::HttpReply("200 OK", ReadFixture("http/service.wsdl")));
    ASSERT_TRUE(proxy.Started());
    settings_.UseLoopbackProxy(proxy.Port());
    WsdlClient client;
    client.SetTimeout(kTestTimeoutMs);
    ASSERT_TRUE(client.LoadLocation(c.location));
    std::string expected = c.request;
    expected.replace(expected.find("{port}"), 6, std::to_string(proxy.Port()));
    EXPECT_EQ(proxy.Request(), expected);
  }
}

}  // namespace
}  // namespace kx
