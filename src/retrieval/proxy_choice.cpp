// Choosing the proxy of a fetch. The settings store is read anew for every fetch, as the
// host may change it at any time; the environment is read anew too.
#include "retrieval/proxy_choice.h"

#include "base/ascii.h"
#include "platform/proxy_registry.h"
#include "retrieval/http_loading.h"

namespace kx {
namespace {

// ReadPortNumber's upper bound.
constexpr std::int32_t kMaxPortNumber = 65535;

// A text made only of blanks becomes empty.
std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && IsAsciiSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsAsciiSpace(text.back())) text.remove_suffix(1);
  return text;
}

bool EndsWithIgnoringCase(std::string_view text, std::string_view suffix) {
  return text.size() >= suffix.size() && EqualsIgnoringAsciiCase(text.substr(text.size() - suffix.size()), suffix);
}

// The first of the two variables that is set and not empty.
std::string EnvironmentValue(const char* lower, const char* upper) {
  // The lower-case name is tried first, so a set http_proxy hides HTTP_PROXY, and an empty one
  // falls back to the upper-case name.
  std::string value = platform::ProxyEnvironmentValue(lower);
  if (value.empty()) value = platform::ProxyEnvironmentValue(upper);
  return value;
}

ProxyRoute FromStoredSettings(const ProxySettings& settings) {
  ProxyRoute route;
  // use stays true even when an error is set below, so the fetch fails rather than going direct.
  route.use = true;
  route.host = settings.host;
  route.userName = settings.userName;
  route.password = settings.password;
  if (settings.host.empty()) {
    route.error = "the proxy is switched on but the proxy setting \"Host\" is empty";
  } else if (settings.port.empty()) {
    // An empty "Port" takes kDefaultProxyPort, while a non-empty one must parse.
    route.port = kDefaultProxyPort;
  } else if (const auto port = ReadPortNumber(settings.port)) {
    route.port = *port;
  } else {
    route.error = "the proxy setting \"Port\" is not a port number from 1 to 65535";
  }
  return route;
}

}  // namespace

std::string ProxyRoute::Name() const { return "proxy " + host + ":" + std::to_string(port); }

std::optional<std::int32_t> ReadPortNumber(std::string_view text) {
  text = TrimBlanks(text);
  // Five digits at most keeps the sum within int32 (at most 99999). "08080" is accepted as 8080,
  // while "0" and "65536" fail the range check.
  if (text.empty() || text.size() > 5) return std::nullopt;
  std::int32_t port = 0;
  for (const char c : text) {
    if (!IsAsciiDigit(c)) return std::nullopt;
    port = port * 10 + (c - '0');
  }
  if (port < 1 || port > kMaxPortNumber) return std::nullopt;
  return port;
}

ProxyRoute ParseProxyUrl(std::string_view url, std::string_view origin) {
  ProxyRoute route;
  route.use = true;
  const std::string what = "the proxy " + std::string(origin);
  std::string text(TrimBlanks(url));
  const std::string scheme = LocationScheme(text);
  if (text.find("://") == std::string::npos) {
    text = "http://" + text;
  } else if (scheme != "http") {
    route.error = what + " is not an http:// proxy";
    return route;
  }
  UserInfo info;
  text = SplitUserInfo(text, info);
  route.userName = info.user;
  route.password = info.password;
  std::string_view authority = std::string_view(text).substr(7);
  authority = authority.substr(0, authority.find_first_of("/?#"));
  const std::size_t closing = authority.starts_with('[') ? authority.find(']') : std::string_view::npos;
  // For a bracketed IPv6 host, the port colon is sought from the ']' on.
  const std::size_t colon = authority.find(':', closing == std::string_view::npos ? 0 : closing);
  route.host = std::string(authority.substr(0, colon));
  route.port = kDefaultProxyPort;
  if (colon != std::string_view::npos) {
    const auto port = ReadPortNumber(authority.substr(colon + 1));
    if (!port) {
      route.error = what + " has no port number from 1 to 65535";
      return route;
    }
    route.port = *port;
  }
  if (!IsValidHostName(route.host)) route.error = what + " has no valid host name";
  return route;
}

bool NoProxyMatches(std::string_view noProxy, std::string_view host) {
  std::size_t start = 0;
  while (start < noProxy.size()) {
    // Commas, blanks and tabs all separate names; consecutive separators give empty names, which
    // are skipped below.
    std::size_t end = noProxy.find_first_of(", \t", start);
    if (end == std::string_view::npos) end = noProxy.size();
    std::string_view name = noProxy.substr(start, end - start);
    start = end + 1;
    if (name == "*") return true;
    // A ":port" is dropped except from a bracketed name, whose colons belong to the address.
    if (const std::size_t colon = name.find(':'); colon != std::string_view::npos && !name.starts_with('['))
      name = name.substr(0, colon);
    while (name.starts_with('.')) name.remove_prefix(1);
    if (name.empty()) continue;
    if (EqualsIgnoringAsciiCase(host, name)) return true;
    // Suffixes match only at a label boundary: "a.example.org" matches "example.org", but
    // "badexample.org" does not.
    if (host.size() > name.size() && EndsWithIgnoringCase(host, name) && host[host.size() - name.size() - 1] == '.')
      return true;
  }
  return false;
}

ProxyRoute ChooseProxy(LocationKind kind, std::string_view host, ProxyMode mode, std::string_view explicitUrl) {
  // The default route has use false, which means a direct fetch.
  if (mode == ProxyMode::Off) return {};
  if (mode == ProxyMode::Explicit) return ParseProxyUrl(explicitUrl, "given for the run");
  // The stored settings are read on every call and take precedence over the environment.
  const ProxySettings stored = ReadProxySettings();
  if (stored.useProxy) return FromStoredSettings(stored);
  // Every kind other than Https reads http_proxy.
  const bool secure = kind == LocationKind::Https;
  const std::string url =
      secure ? EnvironmentValue("https_proxy", "HTTPS_PROXY") : EnvironmentValue("http_proxy", "HTTP_PROXY");
  if (url.empty()) return {};
  // no_proxy exempts only from the environment's proxy; the stored and explicit ones above do not
  // consult it.
  if (NoProxyMatches(EnvironmentValue("no_proxy", "NO_PROXY"), host)) return {};
  return ParseProxyUrl(url, secure ? "in https_proxy" : "in http_proxy");
}

}  // namespace kx
