// The request of one HTTP fetch, prepared from the location, the proxy settings of the
// current user and the client's HTTP settings: where to connect, which header block to
// send, and the request target split into path and query. The exchange itself is the
// HTTP client's.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/tls_session.h"
#include "retrieval/fetch_limits.h"

namespace kx {

// The proxy server settings of one fetch. The port, user name and password are read
// only when the proxy is switched on.
struct ProxySettings {
  bool useProxy = false;  // "UseProxy" is exactly "YES"
  std::string host;
  std::string port;  // decimal text; empty means 80
  std::string userName;
  std::string password;
};

struct HttpRequestPlan {
  std::string connectHost;
  std::int32_t connectPort = 0;
  std::string headers;  // every line ended by CR LF; the final empty line is the client's
  std::string path;     // the request target before its first '?'
  std::string query;    // after it; empty without one
};

// The port of a proxy server when the settings give none.
inline constexpr std::int32_t kDefaultProxyPort = 80;

// ProxySwitchedOn()
//
// Reads "UseProxy" anew: whether it is exactly "YES" (case-sensitive).
bool ProxySwitchedOn();

// ReadProxySettings()
//
// Reads "UseProxy" and "Host", and with the proxy switched on "Port", "UserName" and
// "PassWord", each anew.
ProxySettings ReadProxySettings();

// RequestTarget()
//
// What the request line names: the whole location, unchanged, for a proxy server, the
// location's path (query included) for the server itself.
std::string RequestTarget(bool useProxy, const std::string& location, const std::string& path);

// ComposeRequest()
//
// Without a proxy the connection goes to the URL's host and port; with one to the proxy
// host and port. The header block: "Host: " + URL host + ":" + connection port,
// "User-Agent: " + user agent, the extra headers verbatim, and through a proxy with a
// user name or a password "Proxy-Authorization:Basic " + Base64(user + ":" + password).
HttpRequestPlan ComposeRequest(const std::string& urlHost, std::int32_t urlPort, std::string_view target,
                               const ProxySettings& proxy, const std::string& userAgent,
                               const std::string& extraHeaders);

// FetchFailureText()
//
// Plain words for the last error of a fetch that got no answer, naming the limit that
// ended it when one did.
std::string FetchFailureText(std::int32_t lastError, const FetchLimits& limits = FetchLimits{});

// TlsFailureText()
//
// Plain words for a TLS session that failed with the server on the host: why the
// certificate was refused or the handshake failed, with the library's own words after
// them when it gave any.
std::string TlsFailureText(platform::TlsFailure failure, const std::string& detail, const std::string& host,
                           const std::string& extraAnchorFile);

// DocumentTooLargeText()
//
// Plain words for a document, fetched or local, beyond the size limit.
std::string DocumentTooLargeText(std::uint64_t maxDocumentBytes);

// OutOfMemoryText()
//
// Plain words for a fetch or a file read that ran out of memory.
std::string OutOfMemoryText();

// InvalidHostText()
//
// Plain words for a location whose host is not a host name, refused before anything is
// sent.
std::string InvalidHostText();

// StatusFailureText()
//
// Plain words for an answer whose status is not 200, from the status line's code text
// (empty when the answer had no status line).
std::string StatusFailureText(const std::string& statusText);

}  // namespace kx
