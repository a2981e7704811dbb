// The fetch loop: one exchange per location, each with the proxy and the credentials
// chosen for its host; a redirect answer moves on to the location it names until a
// document, a failure or the redirect limit.
#include "retrieval/http_fetch.h"

#include <string_view>
#include <utility>

#include "base/ascii.h"
#include "base/base64.h"
#include "retrieval/http_client.h"
#include "retrieval/http_loading.h"
#include "retrieval/location.h"

namespace kx {
namespace {

// Line end of the HTTP header lines composed here.
constexpr char kLineEnd[] = "\r\n";

// Only these statuses are followed; any other status, such as 300 or 304, ends the fetch as a
// failure carrying its status text.
bool IsRedirectStatus(std::int32_t status) {
  return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// The name as TLS knows it: an IPv6 literal without its brackets.
std::string TlsHostName(const std::string& host) {
  // Only a bracketed name longer than "[]" is unwrapped, for example "[::1]" becomes "::1".
  if (host.size() > 2 && host.front() == '[' && host.back() == ']') return host.substr(1, host.size() - 2);
  return host;
}

// The field text includes its own name and separator; for example user "a" and password "b" give
// "Basic " followed by the Base64 of "a:b".
std::string BasicCredentialsLine(const char* field, const std::string& user, const std::string& password) {
  return std::string(field) + "Basic " + EncodeBase64(user + ":" + password) + kLineEnd;
}

// The extra header lines for a host other than the first one: lines that carry
// credentials or cookies stay with the host they were given for.
std::string HeadersForOtherHost(std::string_view headers) {
  // Lines are split after each CRLF, and a last line without one is kept as it is. The name is the
  // text before the first colon, compared ignoring case; for example "Accept: x\r\nCookie: y\r\n"
  // keeps only "Accept: x\r\n".
  std::string kept;
  std::size_t start = 0;
  while (start < headers.size()) {
    std::size_t end = headers.find("\r\n", start);
    end = end == std::string_view::npos ? headers.size() : end + 2;
    const std::string_view line = headers.substr(start, end - start);
    start = end;
    const std::string_view name = line.substr(0, line.find(':'));
    if (EqualsIgnoringAsciiCase(name, "Authorization") || EqualsIgnoringAsciiCase(name, "Cookie") ||
        EqualsIgnoringAsciiCase(name, "Proxy-Authorization"))
      continue;
    kept.append(line);
  }
  return kept;
}

struct ExchangeOutcome {
  bool ran = false;
  std::string failure;
};

// Plain words for an exchange that got no answer: the TLS reason, the proxy's refusal of
// the tunnel, or the network's failure, naming the proxy when the connection was to it.
std::string ExchangeFailureText(const HttpClient& http, const HttpLocation& target, const ProxyRoute& proxy,
                                const HttpFetchSettings& settings) {
  // A TLS failure or a refused tunnel gets its own wording; any other error is worded from the
  // error number and the fetch limits.
  const std::int32_t error = http.LastError();
  if (error == kErrorTlsFailed)
    return TlsFailureText(http.TlsFailure(), http.TlsFailureDetail(), target.host, settings.extraAnchorFile);
  if (error == kErrorTunnelRefused) {
    return proxy.Name() + " refused the tunnel to " + target.host + ":" + std::to_string(target.port) + " (" +
           StatusFailureText(http.TunnelStatusText()) + ")";
  }
  std::string text = FetchFailureText(error, settings.limits);
  if (proxy.use) text = proxy.Name() + ": " + text;
  return text;
}

// One exchange with the location's server, directly or through the proxy.
ExchangeOutcome Exchange(HttpClient& http, const std::string& location, const ClassifiedLocation& classified,
                         const HttpLocation& target, const ProxyRoute& proxy, const HttpFetchSettings& settings,
                         const HostCredentials* credentials, bool firstHost) {
  // Given headers travel in full only to the first host; the host's own credentials are then added
  // for any host.
  std::string extra = firstHost ? settings.extraHeaders : HeadersForOtherHost(settings.extraHeaders);
  if (credentials != nullptr)
    extra += BasicCredentialsLine("Authorization: ", credentials->user, credentials->password);
  ProxySettings proxySettings;
  if (proxy.use) {
    proxySettings = ProxySettings{true, proxy.host, std::to_string(proxy.port), proxy.userName, proxy.password};
  }
  HttpRequestPlan plan;
  if (classified.kind == LocationKind::Https) {
    http.SetTls(platform::TlsSettings{TlsHostName(target.host), settings.extraAnchorFile, settings.verifyPeer});
    // The origin's request never names the proxy: it travels inside the tunnel.
    plan = ComposeRequest(target.host, target.port, target.path, ProxySettings{}, settings.userAgent, extra);
    if (proxy.use) {
      const std::string authority = target.host + ":" + std::to_string(target.port);
      std::string tunnel = "CONNECT " + authority + " HTTP/1.0\r\nHost: " + authority + kLineEnd;
      tunnel += "User-Agent: " + settings.userAgent + kLineEnd;
      // Proxy-Authorization is sent only when a proxy user name or password is given.
      if (!proxy.userName.empty() || !proxy.password.empty())
        tunnel += BasicCredentialsLine("Proxy-Authorization:", proxy.userName, proxy.password);
      tunnel += kLineEnd;
      http.SetTunnelRequest(std::move(tunnel));
      plan.connectHost = proxy.host;
      plan.connectPort = proxy.port;
    }
  } else {
    plan = ComposeRequest(target.host, target.port, RequestTarget(proxy.use, location, target.path), proxySettings,
                          settings.userAgent, extra);
  }
  ExchangeOutcome outcome;
  outcome.ran = http.Get(plan.connectPort, "GET", plan.connectHost, plan.path, plan.query, plan.headers, "");
  if (!outcome.ran) outcome.failure = ExchangeFailureText(http, target, proxy, settings);
  return outcome;
}

// For example 1 gives "1 redirect" and 2 gives "2 redirects".
std::string RedirectCountText(std::size_t redirects) {
  return std::to_string(redirects) + (redirects == 1 ? " redirect" : " redirects");
}

}  // namespace

const HostCredentials* CredentialsFor(const std::vector<HostCredentials>& credentials, const std::string& host,
                                      std::int32_t port) {
  // Searching from the end makes the latest entry for a host and port win, so credentials taken
  // from a redirect override earlier ones; the host is compared ignoring case, the port exactly.
  for (auto it = credentials.rbegin(); it != credentials.rend(); ++it) {
    if (it->port == port && EqualsIgnoringAsciiCase(it->host, host)) return &*it;
  }
  return nullptr;
}

std::string TakeUserInfo(const std::string& location, std::vector<HostCredentials>& credentials) {
  UserInfo info;
  std::string stripped = SplitUserInfo(location, info);
  // A location without user info comes back stripped; one whose scheme is not http or https comes
  // back unchanged, user info included.
  if (!info.present) return stripped;
  const ClassifiedLocation classified = Classify(stripped);
  if (classified.kind != LocationKind::Http && classified.kind != LocationKind::Https) return location;
  const HttpLocation http = SplitHttpLocation(stripped, classified);
  credentials.push_back(HostCredentials{http.host, http.port, std::move(info.user), std::move(info.password)});
  return stripped;
}

HttpFetchResult FetchHttpDocument(const std::string& location, const HttpFetchSettings& settings,
                                  const std::vector<HostCredentials>& givenCredentials) {
  HttpFetchResult result;
  // Credentials found in redirect locations hold for this fetch only.
  std::vector<HostCredentials> credentials = givenCredentials;
  std::string current = location;
  std::string firstHost;
  for (;;) {
    // Updated at each hop, so the result always names the last location tried.
    result.finalLocation = current;
    const ClassifiedLocation classified = Classify(current);
    const HttpLocation target = SplitHttpLocation(current, classified);
    if (firstHost.empty()) firstHost = target.host;
    // After any redirect a failure names the hop count and the location reached, for example
    // "after 2 redirects, at <location>: <text>".
    const auto fail = [&](std::string text) {
      result.failure = result.redirects == 0
                           ? std::move(text)
                           : "after " + RedirectCountText(result.redirects) + ", at " + current + ": " + text;
      return result;
    };
    if (!IsValidHostName(target.host)) return fail(InvalidHostText());
    const ProxyRoute proxy = ChooseProxy(classified.kind, target.host, settings.proxyMode, settings.proxyUrl);
    if (!proxy.error.empty()) return fail(proxy.error);

    // A new client for every hop, so TLS settings and a tunnel request from an earlier hop never
    // carry over.
    HttpClient http(kDefaultHttpPort, settings.timeoutMs);
    http.SetMaxBodyBytes(settings.limits.maxDocumentBytes);
    http.SetMaxRunTime(settings.limits.maxFetchTime);
    const HostCredentials* sent = CredentialsFor(credentials, target.host, target.port);
    const ExchangeOutcome outcome = Exchange(http, current, classified, target, proxy, settings, sent,
                                             EqualsIgnoringAsciiCase(target.host, firstHost));
    if (!outcome.ran) return fail(outcome.failure);

    const std::int32_t status = http.StatusCode();
    // Only 200 yields a document; another 2xx status ends as a failure.
    if (status == 200) {
      result.fetched = true;
      result.body = http.TakeBody();
      return result;
    }
    const auto redirectTo = http.Response().Field("Location");
    // A redirect status without a Location field is not followed and fails with its status text.
    if (IsRedirectStatus(status) && redirectTo) {
      std::string next = TakeUserInfo(ResolveRedirect(*redirectTo, current), credentials);
      const std::string scheme = LocationScheme(next);
      const std::string hop = "redirect " + std::to_string(result.redirects + 1) + " (" +
                              StatusFailureText(http.StatusText()) + ") from " + current + " to " + next;
      if (scheme != "http" && scheme != "https") return fail(hop + " refused: not an http:// or https:// location");
      if (classified.kind == LocationKind::Https && scheme == "http")
        return fail(hop + " refused: it would leave https:// for plain http://");
      // The limit is checked before counting the hop, so at most kMaxRedirects redirects are
      // followed and the next one is refused.
      if (result.redirects == kMaxRedirects)
        return fail("more than " + std::to_string(kMaxRedirects) + " redirects: " + hop + " not followed");
      ++result.redirects;
      current = std::move(next);
      continue;
    }
    // The failure text tells whether credentials were sent and refused, or none were sent.
    if (status == 401) {
      result.credentialsAsked = true;
      return fail(StatusFailureText(http.StatusText()) +
                  (sent != nullptr ? ": the server refused the credentials given"
                                   : ": the server asks for credentials (a user name and password)"));
    }
    return fail(StatusFailureText(http.StatusText()));
  }
}

}  // namespace kx
