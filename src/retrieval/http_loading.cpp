// Preparing one fetch: the proxy settings read anew, the connection target, the header
// block with the Basic credentials of a proxy, and the target split at its first '?'.
#include "retrieval/http_loading.h"

#include "platform/proxy_registry.h"
#include "retrieval/base64.h"
#include "retrieval/event_socket.h"
#include "retrieval/location.h"

namespace kx {
namespace {

constexpr char kLineEnd[] = "\r\n";

std::string Setting(const char* name) { return platform::ReadProxyValue(name).text; }

}  // namespace

bool ProxySwitchedOn() { return Setting("UseProxy") == "YES"; }

ProxySettings ReadProxySettings() {
  ProxySettings proxy;
  proxy.useProxy = ProxySwitchedOn();
  proxy.host = Setting("Host");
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
    plan.connectPort = proxy.port.empty() ? kDefaultProxyPort : ReadDecimal(proxy.port);
  } else {
    plan.connectHost = urlHost;
    plan.connectPort = urlPort;
  }
  plan.headers = "Host: " + urlHost + ":" + std::to_string(plan.connectPort) + kLineEnd;
  plan.headers += "User-Agent: " + userAgent + kLineEnd;
  plan.headers += extraHeaders;
  if (proxy.useProxy && (!proxy.userName.empty() || !proxy.password.empty())) {
    plan.headers += "Proxy-Authorization:Basic " + EncodeBase64(proxy.userName + ":" + proxy.password) + kLineEnd;
  }
  const std::size_t question = target.find('?');
  plan.path = std::string(target.substr(0, question));
  if (question != std::string_view::npos) plan.query = std::string(target.substr(question + 1));
  return plan;
}

std::string FetchFailureText(std::int32_t lastError) {
  switch (lastError) {
    case kErrorAddressNotAvailable: return "the host name does not resolve to an address";
    case kErrorWaitTimeout: return "no answer within the time limit";
    case kErrorConnectionRefused: return "connection refused";
    case 0: return "no answer";
    default: break;
  }
  return "socket error " + std::to_string(lastError);
}

std::string StatusFailureText(const std::string& statusText) {
  if (statusText.empty()) return "an answer without an HTTP status line";
  return "HTTP status " + statusText;
}

}  // namespace kx
