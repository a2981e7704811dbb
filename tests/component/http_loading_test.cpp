// Loading a description over HTTP: the request a fetch composes from the location, the
// proxy settings and the client's HTTP settings, and the outcome of the exchange.
#include "retrieval/http_loading.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "component/wsdl_client.h"
#include "fetch_options.h"

namespace kx {
namespace {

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
  std::vector<std::string> args = {"kxwsdl",   "--header",     "X-One: 1", "--user-agent", "agent/2",
                                   "--header", "X-Two: a b",   "--timeout", "250",        "http://h/a.wsdl"};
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

}  // namespace
}  // namespace kx
