// The rules of choosing a proxy: port numbers, proxy URLs and no_proxy lists.
#include "retrieval/proxy_choice.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace kx {
namespace {

TEST(ProxyChoiceTest, APortIsANumberFromOneTo65535) {
  const struct {
    const char* text;
    std::optional<std::int32_t> port;
  } cases[] = {
      {"80", 80},
      {"1", 1},
      {"65535", 65535},
      {" 8080 ", 8080},
      {"0", std::nullopt},
      {"65536", std::nullopt},
      {"99999", std::nullopt},
      {"-1", std::nullopt},
      {"+80", std::nullopt},
      {"abc", std::nullopt},
      {"80x", std::nullopt},
      {"", std::nullopt},
      {"000080", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ReadPortNumber(c.text), c.port);
  }
}

TEST(ProxyChoiceTest, ReadsAProxyUrl) {
  const struct {
    const char* url;
    const char* host;
    std::int32_t port;
    const char* user;
    const char* password;
    const char* error;
  } cases[] = {
      {"http://proxy.example:3128", "proxy.example", 3128, "", "", ""},
      {"http://proxy.example:3128/", "proxy.example", 3128, "", "", ""},
      {"proxy.example", "proxy.example", 80, "", "", ""},
      {"HTTP://u:p%40ss@10.0.0.1:8080", "10.0.0.1", 8080, "u", "p@ss", ""},
      {"http://[::1]:8080", "[::1]", 8080, "", "", ""},
      {"https://proxy.example", "", 0, "", "", "the proxy X is not an http:// proxy"},
      {"socks5://proxy.example:1080", "", 0, "", "", "the proxy X is not an http:// proxy"},
      {"http://proxy.example:99999", "proxy.example", 80, "", "", "the proxy X has no port number from 1 to 65535"},
      {"http://:8080", "", 8080, "", "", "the proxy X has no valid host name"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    const ProxyRoute route = ParseProxyUrl(c.url, "X");
    EXPECT_TRUE(route.use);
    EXPECT_EQ(route.error, c.error);
    if (*c.error != '\0') continue;
    EXPECT_EQ(route.host, c.host);
    EXPECT_EQ(route.port, c.port);
    EXPECT_EQ(route.userName, c.user);
    EXPECT_EQ(route.password, c.password);
  }
}

TEST(ProxyChoiceTest, NoProxyExemptsWholeNamesAndTheHostsBelowThem) {
  const struct {
    const char* list;
    const char* host;
    bool exempt;
  } cases[] = {
      {"*", "anything.example", true},
      {"example.org", "example.org", true},
      {"example.org", "www.example.org", true},
      {".example.org", "www.example.org", true},
      {".example.org", "example.org", true},
      {"EXAMPLE.org", "Www.Example.ORG", true},
      {"example.org", "badexample.org", false},
      {"ample.org", "example.org", false},
      {"other.test, example.org:8080", "example.org", true},
      {"other.test example.org", "example.org", true},
      {"", "example.org", false},
      {",,", "example.org", false},
      {"127.0.0.1", "127.0.0.1", true},
      {"0.0.1", "127.0.0.1", true},  // label suffix, as other tools treat addresses
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.list) + " / " + c.host);
    EXPECT_EQ(NoProxyMatches(c.list, c.host), c.exempt);
  }
}

TEST(ProxyChoiceTest, NoProxyForTheRunWinsOverEverything) {
  EXPECT_FALSE(ChooseProxy(LocationKind::Http, "h", ProxyMode::Off, "").use);
  const ProxyRoute given = ChooseProxy(LocationKind::Https, "h", ProxyMode::Explicit, "p:81");
  EXPECT_EQ(given.Name(), "proxy p:81");
}

}  // namespace
}  // namespace kx
