// One HTTP/1.0 exchange: the request line and header block are composed once and sent
// when the stream first takes bytes; through a proxy's tunnel the CONNECT request goes
// first and TLS starts once it is granted. The answer is handed to the parser receive by
// receive until the server closes the connection or the announced body is complete.
#include "retrieval/http_client.h"

#include <new>
#include <stdexcept>
#include <string_view>
#include <utility>

#include "base/ascii.h"
#include "retrieval/location.h"

namespace kx {
namespace {

bool OnlyDigitsAndDots(std::string_view text) {
  for (const char c : text) {
    if (!((c >= '0' && c <= '9') || c == '.')) return false;
  }
  return true;
}

constexpr std::uint32_t kLoopbackAddress = 0x7F000001;  // 127.0.0.1

}  // namespace

HttpClient::HttpClient(std::int32_t defaultPort, std::int32_t timeoutMs)
    : HttpClient(defaultPort, timeoutMs, platform::CreateSocketEvents()) {}

HttpClient::HttpClient(std::int32_t defaultPort, std::int32_t timeoutMs, std::unique_ptr<platform::SocketEvents> events)
    : connection_(timeoutMs, std::move(events)), defaultPort_(defaultPort), maxBodyBytes_(kMaxDocumentBytes) {
  lastError_ = connection_.LastError();
  connection_.SetMaxRunTime(kDefaultMaxFetchTime);
}

bool HttpClient::Get(std::int32_t port, const std::string& method, const std::string& host, const std::string& path,
                     const std::string& query, const std::string& headers, const std::string& body) {
  // The connection keeps its own exceptions in; this covers the request text and the buffers.
  try {
    return Exchange(port, method, host, path, query, headers, body);
  } catch (const std::bad_alloc&) {
  } catch (const std::length_error&) {
  }
  lastError_ = kErrorOutOfMemory;
  return false;
}

bool HttpClient::Exchange(std::int32_t port, const std::string& method, const std::string& host,
                          const std::string& path, const std::string& query, const std::string& headers,
                          const std::string& body) {
  // What the previous reply left behind would otherwise pass for this one's.
  parser_ = HttpResponseParser(maxBodyBytes_);
  tunnelParser_ = HttpResponseParser(0, /*headOnly=*/true);
  tunnelStatus_.clear();
  requestSent_ = false;
  requestText_.clear();
  if (!connection_.Initialised()) {
    lastError_ = connection_.LastError();
    return false;
  }
  lastError_ = 0;

  if (port < 1) port = defaultPort_;
  std::uint32_t address = 0;
  if (!Resolve(host, address)) return false;

  escapedTarget_ = EscapeUrlText(path);
  if (!query.empty()) escapedTarget_ += "?" + EscapeUrlText(query);
  request_ = method + " " + escapedTarget_ + " HTTP/1.0\r\n" + headers + "\r\n" + body;
  phase_ = tunnelRequest_.empty() ? Phase::Request : Phase::Tunnel;

  // Through a tunnel TLS starts once the proxy granted it, not with the connection.
  const platform::TlsSettings* tlsAtStart = (tls_ && tunnelRequest_.empty()) ? &*tls_ : nullptr;
  const bool ended = connection_.Run(address, static_cast<std::uint16_t>(port), *this, tlsAtStart);
  lastError_ = connection_.LastError();
  return ended;
}

bool HttpClient::Resolve(const std::string& host, std::uint32_t& address) {
  const platform::HostEntry* entry = nullptr;
  if (const auto cached = hostCache_.find(host); cached != hostCache_.end()) {
    entry = &cached->second;
  } else if (OnlyDigitsAndDots(host)) {
    if (platform::ConvertDottedAddress(host, address)) return true;
  } else if (EqualsIgnoringAsciiCase(host, "localhost")) {
    address = kLoopbackAddress;
    return true;
  } else {
    platform::HostEntry found;
    if (connection_.LookUpHost(host, found)) entry = &hostCache_.emplace(host, std::move(found)).first->second;
  }
  if (entry != nullptr && !entry->addresses.empty() && entry->addresses.front().size() == 4) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(entry->addresses.front().data());
    address = (std::uint32_t{bytes[0]} << 24) | (std::uint32_t{bytes[1]} << 16) | (std::uint32_t{bytes[2]} << 8) |
              std::uint32_t{bytes[3]};
    return true;
  }
  lastError_ = kErrorAddressNotAvailable;
  return false;
}

bool HttpClient::OnStreamOpen() {
  if (phase_ == Phase::Tunnel) {
    connection_.Write(tunnelRequest_);
    return true;
  }
  if (!requestSent_) {
    requestSent_ = true;
    requestText_ = request_;
    connection_.Write(requestText_);
  }
  return true;
}

bool HttpClient::OnStreamBytes(std::string_view bytes) {
  if (phase_ == Phase::Tunnel) return OnTunnelBytes(bytes);
  switch (parser_.Feed(bytes)) {
    case HttpResponseParser::Progress::More: return true;
    case HttpResponseParser::Progress::Complete: return false;
    case HttpResponseParser::Progress::Failed: return connection_.Abandon(parser_.Error());
  }
  return true;
}

// The proxy's answer to CONNECT: a 2xx status opens the tunnel and TLS starts in it;
// anything else ends the exchange.
bool HttpClient::OnTunnelBytes(std::string_view bytes) {
  switch (tunnelParser_.Feed(bytes)) {
    case HttpResponseParser::Progress::More: return true;
    case HttpResponseParser::Progress::Failed: return connection_.Abandon(tunnelParser_.Error());
    case HttpResponseParser::Progress::Complete: break;
  }
  tunnelStatus_ = tunnelParser_.Response().statusText;
  const std::int32_t status = tunnelParser_.Response().StatusCode();
  if (status < 200 || status > 299) return connection_.Abandon(kErrorTunnelRefused);
  phase_ = Phase::Request;
  if (!tls_) return OnStreamOpen();
  return connection_.StartTls(*tls_);
}

}  // namespace kx
