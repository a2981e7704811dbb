// The proxy settings as the component reads them for every fetch: single values with the
// 100-byte and all-spaces rules, the key that cannot be opened, and the set of values a
// fetch reads with the proxy switched on or off.
#include "platform/proxy_registry.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "retrieval/http_loading.h"
#include "retrieval/proxy_settings_scope.h"

namespace kx {
namespace {

using platform::ProxyValue;
using platform::ReadProxyValue;

// Each case hands ProxyValueText raw bytes and expects the text up to the first zero byte, made
// empty when that text is only spaces. For example, "  \0x" is cut to two spaces, which then
// become "". Only ' ' counts as blank, so a tab survives.
TEST(ProxyValueTextTest, EndsAtTheFirstZeroByteAndEmptiesBlankText) {
  struct Case {
    const char* description;
    std::string data;
    const char* expected;
  };
  const Case cases[] = {
      {"plain text", "YES", "YES"},
      {"empty", "", ""},
      {"only spaces", "   ", ""},
      {"spaces around text are kept", " 8080 ", " 8080 "},
      {"a tab is not a space", "\t", "\t"},
      {"text ends at the first zero byte", std::string("AB\0CD", 5), "AB"},
      {"spaces before a zero byte", std::string("  \0x", 4), ""},
      {"zero byte first", std::string("\0YES", 4), ""},
  };
  for (const Case& c : cases) {
    // Every case shares one EXPECT line, so the trace names the case that failed.
    SCOPED_TRACE(c.description);
    EXPECT_EQ(platform::ProxyValueText(c.data), c.expected);
  }
}

TEST(ReadProxyValueTest, ReadsStoredValuesWithTheLengthAndBlankRules) {
  test::ProxySettingsScope settings;
  // The test stops here when the scope is not ready, since every Set and read below depends on it.
  ASSERT_TRUE(settings.Ready());
  struct Case {
    const char* description;
    std::string stored;
    std::string expected;
  };
  // A value fits only below 100 bytes. Ninety-nine bytes plus the terminator make 100, while 100
  // bytes would need 101, so the read gives "" rather than a cut-off prefix.
  const Case cases[] = {
      {"switch", "YES", "YES"},
      {"letter case is kept", "yes", "yes"},
      {"only spaces", "    ", ""},
      {"leading and trailing spaces kept", "  proxy.example ", "  proxy.example "},
      {"99 bytes fit with the terminator", std::string(99, 'h'), std::string(99, 'h')},
      {"100 bytes do not fit", std::string(100, 'h'), ""},
      {"much longer", std::string(500, 'h'), ""},
      {"text ends at a zero byte",
       std::string("8080\0"
                   "99",
                   7),
       "8080"},
      {"empty", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.description);
    // Each case overwrites the same "Host" value, so each read sees only that case's bytes and the
    // key stays open throughout.
    settings.Set("Host", c.stored);
    const ProxyValue value = ReadProxyValue("Host");
    EXPECT_TRUE(value.keyOpened);
    EXPECT_EQ(value.text, c.expected);
  }
}

// A value absent from an existing key reads as empty with keyOpened true. Only removing the whole
// key turns keyOpened false, and the text is empty then too.
TEST(ReadProxyValueTest, AMissingValueIsEmptyAndAMissingKeyCannotBeOpened) {
  test::ProxySettingsScope settings;
  ASSERT_TRUE(settings.Ready());
  const ProxyValue missing = ReadProxyValue("PassWord");
  EXPECT_TRUE(missing.keyOpened);
  EXPECT_EQ(missing.text, "");

  settings.Set("UseProxy", "YES");
  // UseProxy is set first, so the empty result shows that a stored value is not reachable once its
  // key is gone.
  settings.RemoveKey();
  const ProxyValue noKey = ReadProxyValue("UseProxy");
  EXPECT_FALSE(noKey.keyOpened);
  EXPECT_EQ(noKey.text, "");
}

// Nothing is kept between calls: a change or removal shows up in the very next read.
TEST(ReadProxyValueTest, ValuesAreReadAnewEachTime) {
  test::ProxySettingsScope settings;
  ASSERT_TRUE(settings.Ready());
  settings.Set("Port", "8080");
  EXPECT_EQ(ReadProxyValue("Port").text, "8080");
  settings.Set("Port", "3128");
  EXPECT_EQ(ReadProxyValue("Port").text, "3128");
  settings.Remove("Port");
  EXPECT_EQ(ReadProxyValue("Port").text, "");
}

#ifndef _WIN32
// Sets or unsets environment variables for the life of the object.
class EnvironmentScope {
 public:
  ~EnvironmentScope() {
    // Values are restored in reverse order of Set, so when one name was set twice, its oldest
    // saved value is put back last and wins.
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) Put(it->first, it->second);
  }
  void Set(const std::string& name, const std::optional<std::string>& value) {
    // The previous value is copied into the saved list before Put changes the variable.
    const char* previous = std::getenv(name.c_str());
    saved_.emplace_back(name, previous ? std::optional<std::string>(previous) : std::nullopt);
    Put(name, value);
  }

 private:
  // An empty optional unsets the variable; a present one, even "", sets it and overwrites any
  // current value.
  static void Put(const std::string& name, const std::optional<std::string>& value) {
    if (value) {
      setenv(name.c_str(), value->c_str(), 1);
    } else {
      unsetenv(name.c_str());
    }
  }
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// The root is KXWSDL_REGISTRY itself, else XDG_CONFIG_HOME/kxwsdl/registry, else
// HOME/.config/kxwsdl/registry, with empty variables counting as unset. Each case writes Host
// under its expected root with its description as content, so reading that text back proves which
// root was used.
TEST(ReadProxyValueTest, TheRegistryFolderFollowsTheEnvironment) {
  const std::filesystem::path base =
      std::filesystem::temp_directory_path() / ("kxwsdl-registry-roots-" + std::to_string(getpid()));
  // This clears leftovers of an earlier run, which could otherwise supply a value under the wrong
  // root.
  std::filesystem::remove_all(base);
  const std::filesystem::path key =
      std::filesystem::path("Software") / "Karvell" / "Lumaforge" / "11.5" / "ProxyServer";
  struct Case {
    const char* description;
    std::optional<std::string> registry;
    std::optional<std::string> configHome;
    std::optional<std::string> home;
    std::filesystem::path root;  // where the value is found
  };
  const Case cases[] = {
      {"own variable first", (base / "own").string(), (base / "xdg").string(), (base / "home").string(), base / "own"},
      {"then the configuration home", std::nullopt, (base / "xdg").string(), (base / "home").string(),
       base / "xdg" / "kxwsdl" / "registry"},
      {"an empty variable counts as unset", "", "", (base / "home").string(),
       base / "home" / ".config" / "kxwsdl" / "registry"},
      {"then the home folder", std::nullopt, std::nullopt, (base / "home").string(),
       base / "home" / ".config" / "kxwsdl" / "registry"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.description);
    std::filesystem::create_directories(c.root / key);
    std::ofstream(c.root / key / "Host", std::ios::binary) << c.description;
    // The scope lives inside the loop, so all three variables return to their previous values at
    // the end of each case.
    EnvironmentScope environment;
    environment.Set("KXWSDL_REGISTRY", c.registry);
    environment.Set("XDG_CONFIG_HOME", c.configHome);
    environment.Set("HOME", c.home);
    const ProxyValue value = ReadProxyValue("Host");
    EXPECT_TRUE(value.keyOpened);
    EXPECT_EQ(value.text, c.description);
    // Removing base after each case keeps the next case from finding this case's file under a root
    // it should not use.
    std::filesystem::remove_all(base);
  }
  // With all three variables unset there is no root at all, so the key cannot be opened.
  EnvironmentScope nothing;
  nothing.Set("KXWSDL_REGISTRY", std::nullopt);
  nothing.Set("XDG_CONFIG_HOME", std::nullopt);
  nothing.Set("HOME", std::nullopt);
  EXPECT_FALSE(ReadProxyValue("Host").keyOpened);
}
#endif

// UseProxy counts as on only for the exact bytes "YES". The host is read either way, while port,
// user name and password are read only when the proxy is on and stay empty otherwise.
TEST(ReadProxySettingsTest, ReadsPortAndCredentialsOnlyWithTheProxySwitchedOn) {
  test::ProxySettingsScope settings;
  ASSERT_TRUE(settings.Ready());
  settings.Set("Host", "proxy.example");
  settings.Set("Port", "3128");
  settings.Set("UserName", "name");
  settings.Set("PassWord", "secret");
  struct Case {
    const char* description;
    std::optional<std::string> useProxy;
    bool on;
  };
  const Case cases[] = {
      {"exactly YES", "YES", true}, {"letter case matters", "yes", false}, {"a trailing space matters", "YES ", false},
      {"other text", "NO", false},  {"missing", std::nullopt, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.description);
    if (c.useProxy) {
      settings.Set("UseProxy", *c.useProxy);
    } else {
      // A removed value reads as empty, which counts as off.
      settings.Remove("UseProxy");
    }
    EXPECT_EQ(ProxySwitchedOn(), c.on);
    const ProxySettings proxy = ReadProxySettings();
    EXPECT_EQ(proxy.useProxy, c.on);
    EXPECT_EQ(proxy.host, "proxy.example");
    EXPECT_EQ(proxy.port, c.on ? "3128" : "");
    EXPECT_EQ(proxy.userName, c.on ? "name" : "");
    EXPECT_EQ(proxy.password, c.on ? "secret" : "");
  }
}

// Without the key, useProxy is false and even the host, which is read regardless of the switch, is
// empty.
TEST(ReadProxySettingsTest, NoKeyMeansNoProxy) {
  test::ProxySettingsScope settings;
  ASSERT_TRUE(settings.Ready());
  settings.RemoveKey();
  const ProxySettings proxy = ReadProxySettings();
  EXPECT_FALSE(proxy.useProxy);
  EXPECT_EQ(proxy.host, "");
}

}  // namespace
}  // namespace kx
