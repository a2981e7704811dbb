// Preparing one fetch: the proxy settings read anew, the connection target, the header
// block with the Basic credentials of a proxy, and the target split at its first '?'.
#include "retrieval/http_loading.h"

#include <chrono>

#include "base/base64.h"
#include "platform/proxy_registry.h"
#include "retrieval/event_socket.h"
#include "retrieval/http_client.h"
#include "retrieval/location.h"
#include "retrieval/stream_connection.h"

namespace kx {
namespace {

// Ends each header line composed here; the empty line that ends the whole block is added by the
// HTTP client.
constexpr char kLineEnd[] = "\r\n";

// Each call reads the proxy setting anew, so a change in the settings applies to the next fetch.
// Only the text of the value is used.
std::string Setting(const char* name) { return platform::ReadProxyValue(name).text; }

// Whole seconds as seconds, anything finer in milliseconds.
std::string DurationText(std::chrono::milliseconds duration) {
  // A duration in whole seconds is named in seconds, anything else in milliseconds. For example,
  // 1000 gives "1 second", 3000 gives "3 seconds", 1500 gives "1500 milliseconds", and 0 gives "0
  // seconds".
  const auto count = duration.count();
  if (count % 1000 == 0) {
    const auto seconds = count / 1000;
    return std::to_string(seconds) + (seconds == 1 ? " second" : " seconds");
  }
  return std::to_string(count) + (count == 1 ? " millisecond" : " milliseconds");
}

// The most of a peer's status code text a message repeats: a status code has three
// digits, and a peer may send anything there.
constexpr std::size_t kMaxStatusTextShown = 32;

// Words for the network errors a fetch meets; the socket layer numbers them the Windows
// way on every platform.
std::string NetworkErrorText(std::int32_t error) {
  // Any code without its own wording falls through to "network error " followed by the number. The
  // two socket-layer start-up codes share one text.
  switch (error) {
    case 10013: return "permission denied by the system";
    case 10050: return "the network is down";
    case 10051: return "the network is unreachable";
    case 10052: return "the network dropped the connection";
    case 10053: return "the connection was aborted";
    case platform::kSocketConnectionReset: return "the connection was reset by the peer";
    case 10055: return "the system has no buffer space left";
    case 10058: return "the connection was shut down";
    case platform::kSocketTimedOut: return "the connection timed out";
    case 10064: return "the host is down";
    case 10065: return "the host is unreachable";
    case platform::kSocketNotInitialised:
    case platform::kSocketVersionNotSupported: return "the network layer could not be started";
    default: break;
  }
  return "network error " + std::to_string(error);
}

}  // namespace

// The comparison is exact, so "yes" or "YES " leaves the proxy switched off.
bool ProxySwitchedOn() { return Setting("UseProxy") == "YES"; }

ProxySettings ReadProxySettings() {
  ProxySettings proxy;
  proxy.useProxy = ProxySwitchedOn();
  proxy.host = Setting("Host");
  // The host is read even with the proxy off. The port and the credentials stay empty in that
  // case, so ComposeRequest can rely on them only when useProxy is set.
  if (!proxy.useProxy) return proxy;
  proxy.port = Setting("Port");
  proxy.userName = Setting("UserName");
  proxy.password = Setting("PassWord");
  return proxy;
}

std::string RequestTarget(bool useProxy, const std::string& location, const std::string& path) {
  return useProxy ? location : path;
}

HttpRequestPlan ComposeRequest(const std::string& urlHost, std::int32_t urlPort, std::string_view target,
                               const ProxySettings& proxy, const std::string& userAgent,
                               const std::string& extraHeaders) {
  HttpRequestPlan plan;
  if (proxy.useProxy) {
    plan.connectHost = proxy.host;
    // An empty port means kDefaultProxyPort (80). Any other text goes through ReadDecimal as it
    // stands.
    plan.connectPort = proxy.port.empty() ? kDefaultProxyPort : ReadDecimal(proxy.port);
  } else {
    plan.connectHost = urlHost;
    plan.connectPort = urlPort;
  }
  // The port here is the connection port, not always the URL's own. Through a proxy on port 8080,
  // a URL host h on port 443 is sent as "Host: h:8080".
  plan.headers = "Host: " + urlHost + ":" + std::to_string(plan.connectPort) + kLineEnd;
  plan.headers += "User-Agent: " + userAgent + kLineEnd;
  // The extra headers are appended unchanged, so each of their lines must already end with CR LF,
  // or it runs into the next header.
  plan.headers += extraHeaders;
  // Proxy credentials are sent only through a proxy, and only when a user name or a password is
  // set. For example, user "u" with an empty password encodes "u:".
  if (proxy.useProxy && (!proxy.userName.empty() || !proxy.password.empty())) {
    plan.headers += "Proxy-Authorization:Basic " + EncodeBase64(proxy.userName + ":" + proxy.password) + kLineEnd;
  }
  // The target is split at its first '?' only. "/a?b?c" gives path "/a" and query "b?c". Without a
  // '?', substr up to npos keeps the whole target as the path and the query stays empty. "/a?"
  // also leaves the query empty.
  const std::size_t question = target.find('?');
  plan.path = std::string(target.substr(0, question));
  if (question != std::string_view::npos) plan.query = std::string(target.substr(question + 1));
  return plan;
}

// Errors of the fetch layer are named here; everything else, including unknown numbers, goes to
// NetworkErrorText. An error of 0 means the fetch ended without any answer.
std::string FetchFailureText(std::int32_t lastError, const FetchLimits& limits) {
  switch (lastError) {
    case kErrorAddressNotAvailable: return "the host name does not resolve to an address";
    case kErrorWaitTimeout: return "no answer within the time limit";
    // The limit named is the one passed in, which is FetchLimits{} when the caller gives none.
    case kErrorRunTimeExceeded: return "no complete answer within " + DurationText(limits.maxFetchTime);
    case kErrorBodyTooLarge: return DocumentTooLargeText(limits.maxDocumentBytes);
    case kErrorHeaderLineTooLong:
      return "a header line of the answer is longer than the limit of " + std::to_string(kMaxHeaderLineBytes) +
             " bytes";
    case kErrorHeaderBlockTooLarge:
      return "the header block of the answer is larger than the limit of " + std::to_string(kMaxHeaderBlockBytes) +
             " bytes";
    case kErrorOutOfMemory: return OutOfMemoryText();
    case kErrorEventOperationFailed: return "the answer could not be processed";
    case kErrorConnectionRefused: return "connection refused";
    case kErrorTlsFailed: return "the TLS session failed";
    case kErrorTunnelRefused: return "the proxy refused the tunnel";
    case 0: return "no answer";
    default: break;
  }
  return NetworkErrorText(lastError);
}

// The text always starts with "TLS: ". Any library detail goes in parentheses at the end, e.g.
// Expired with detail "x" gives "TLS: the server's certificate has expired (x)".
std::string TlsFailureText(platform::TlsFailure failure, const std::string& detail, const std::string& host,
                           const std::string& extraAnchorFile) {
  using platform::TlsFailure;
  std::string text = "TLS: ";
  switch (failure) {
    case TlsFailure::Unavailable: text += "TLS is not available"; break;
    case TlsFailure::AnchorFile:
      text += "the trust anchor file " + extraAnchorFile + " could not be read or holds no certificate";
      break;
    case TlsFailure::UnknownIssuer:
      text += "the server's certificate is not trusted: unknown issuer (not signed by a trusted authority)";
      break;
    case TlsFailure::Expired: text += "the server's certificate has expired"; break;
    case TlsFailure::NotYetValid: text += "the server's certificate is not valid yet"; break;
    case TlsFailure::NameMismatch: text += "the server's certificate does not match the host name " + host; break;
    case TlsFailure::Untrusted: text += "the server's certificate could not be verified"; break;
    case TlsFailure::Handshake: text += "the handshake with the server failed"; break;
    case TlsFailure::Protocol: text += "the server's data could not be decrypted"; break;
    case TlsFailure::None: text += "the session failed"; break;
  }
  if (!detail.empty()) text += " (" + detail + ")";
  return text;
}

std::string DocumentTooLargeText(std::uint64_t maxDocumentBytes) {
  return "the document is larger than the limit of " + std::to_string(maxDocumentBytes) + " bytes";
}

std::string OutOfMemoryText() { return "not enough memory to hold the document"; }

std::string InvalidHostText() { return "invalid host name in location"; }

// The peer's status text is cut to 32 characters before it is shown. A 40-character text appears
// as its first 32 characters plus "...", while a text of exactly 32 characters is shown whole.
std::string StatusFailureText(const std::string& statusText) {
  if (statusText.empty()) return "an answer without an HTTP status line";
  if (statusText.size() > kMaxStatusTextShown)
    return "HTTP status " + statusText.substr(0, kMaxStatusTextShown) + "...";
  return "HTTP status " + statusText;
}

}  // namespace kx
