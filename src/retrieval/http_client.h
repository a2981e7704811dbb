// One HTTP/1.0 exchange over a TCP connection driven by network events, with a time
// limit on each single wait: plain, over TLS for https://, and through a proxy's CONNECT
// tunnel when asked. The client owns the connection and speaks over it; the answer is
// read by an HttpResponseParser. One client per fetch; nothing survives it but the
// host cache.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/tls_session.h"
#include "retrieval/fetch_limits.h"
#include "retrieval/http_response.h"
#include "retrieval/stream_connection.h"

namespace kx {

// A proxy did not grant the CONNECT tunnel (its status is in TunnelStatusText).
inline constexpr std::int32_t kErrorTunnelRefused = 20005;

class HttpClient final : private StreamSpeaker {
 public:
  HttpClient(std::int32_t defaultPort, std::int32_t timeoutMs);
  // The same over the given socket events (tests drive the exchange with canned ones).
  HttpClient(std::int32_t defaultPort, std::int32_t timeoutMs, std::unique_ptr<platform::SocketEvents> events);

  // TLS for the exchanges that follow: the request goes through a TLS session with these
  // settings (after the tunnel, when there is one). Absent: plain.
  void SetTls(std::optional<platform::TlsSettings> tls) { tls_ = std::move(tls); }
  // The CONNECT request sent first when connecting to a proxy for an https:// location;
  // the exchange goes on only after a 2xx answer. Empty: none.
  void SetTunnelRequest(std::string request) { tunnelRequest_ = std::move(request); }

  // Performs the exchange; false when it could not be run (no socket layer, a host that
  // does not resolve, a refused connection, a wait that timed out, the overall time
  // limit passed, an answer beyond the size limits, a TLS failure, a refused tunnel,
  // memory that ran out). Never throws. The answer ends when the server closes the
  // connection or when the body its Content-Length announced is complete.
  bool Get(std::int32_t port, const std::string& method, const std::string& host, const std::string& path,
           const std::string& query, const std::string& headers, const std::string& body);

  // The most bytes the body (the whole answer for HTTP/0.9) may hold; one more fails the
  // exchange. kMaxDocumentBytes unless set.
  void SetMaxBodyBytes(std::uint64_t limit) { maxBodyBytes_ = limit; }
  std::uint64_t MaxBodyBytes() const { return maxBodyBytes_; }
  void SetMaxRunTime(std::optional<std::chrono::milliseconds> limit) { connection_.SetMaxRunTime(limit); }
  std::optional<std::chrono::milliseconds> MaxRunTime() const { return connection_.MaxRunTime(); }

  const HttpResponse& Response() const { return parser_.Response(); }
  // The status line's code read as a decimal number (0 for an HTTP/0.9 reply).
  std::int32_t StatusCode() const { return Response().StatusCode(); }
  const std::string& StatusText() const { return Response().statusText; }
  const std::string& ReasonText() const { return Response().reasonText; }
  int MajorVersion() const { return Response().major; }
  int MinorVersion() const { return Response().minor; }
  std::int32_t ContentLength() const { return Response().contentLength; }
  const std::string& ContentType() const { return Response().contentType; }
  const std::vector<std::string>& HeaderLines() const { return Response().headerLines; }
  // The bytes after the header block (the whole response for HTTP/0.9).
  const std::string& Body() const { return Response().body; }
  // Takes the body away, for reading it without a copy.
  std::string TakeBody() { return std::move(parser_.Response().body); }
  // The request text last sent, for tests.
  const std::string& RequestText() const { return requestText_; }
  // The target as it goes into the request line: the escaped path, then '?' and the
  // escaped query when there is one.
  const std::string& EscapedTarget() const { return escapedTarget_; }
  // The status code text of the proxy's answer to CONNECT (after kErrorTunnelRefused).
  const std::string& TunnelStatusText() const { return tunnelStatus_; }
  // Host names looked up so far, with the entries the platform gave; reused by a later
  // Get on the same client.
  const std::map<std::string, platform::HostEntry>& HostCache() const { return hostCache_; }

  // 0, a socket error number, 258 after a wait timed out, or one of the numbers above.
  std::int32_t LastError() const { return lastError_; }
  bool Busy() const { return connection_.Busy(); }
  // Why the TLS session failed (after kErrorTlsFailed).
  platform::TlsFailure TlsFailure() const { return connection_.TlsFailure(); }
  const std::string& TlsFailureDetail() const { return connection_.TlsFailureDetail(); }

 private:
  enum class Phase { Tunnel, Request };

  bool OnStreamOpen() override;
  bool OnStreamBytes(std::string_view bytes) override;
  bool OnTunnelBytes(std::string_view bytes);

  bool Exchange(std::int32_t port, const std::string& method, const std::string& host, const std::string& path,
                const std::string& query, const std::string& headers, const std::string& body);
  // The IPv4 address of the host in host byte order; false when it does not resolve.
  bool Resolve(const std::string& host, std::uint32_t& address);

  StreamConnection connection_;
  std::int32_t defaultPort_;
  std::uint64_t maxBodyBytes_;
  std::int32_t lastError_ = 0;
  std::optional<platform::TlsSettings> tls_;
  std::string tunnelRequest_;
  std::string tunnelStatus_;
  HttpResponseParser tunnelParser_{0, true};
  Phase phase_ = Phase::Request;
  HttpResponseParser parser_{0};
  std::map<std::string, platform::HostEntry> hostCache_;
  std::string escapedTarget_;
  std::string request_;      // composed for this exchange
  std::string requestText_;  // as sent
  bool requestSent_ = false;
};

}  // namespace kx
