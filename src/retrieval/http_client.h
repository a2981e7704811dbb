// One HTTP/1.0 GET exchange over a plain TCP connection driven by network events, with
// a time limit on each single wait. One client per fetch; nothing survives it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "retrieval/event_socket.h"

namespace kx {

// The receive chunk of one read call, kept on the heap so nested fetches cannot exhaust
// the stack.
inline constexpr std::size_t kReceiveChunkSize = 409600;

class HttpClient final : public EventSocket {
 public:
  HttpClient(std::int32_t defaultPort, std::int32_t timeoutMs);
  // The same over the given socket events (tests drive the exchange with canned ones).
  HttpClient(std::int32_t defaultPort, std::int32_t timeoutMs, std::unique_ptr<platform::SocketEvents> events);

  // Performs the exchange; false when it could not be run (no socket layer, a host that
  // does not resolve, a refused connection, a wait that timed out).
  bool Get(std::int32_t port, const std::string& method, const std::string& host, const std::string& path,
           const std::string& query, const std::string& headers, const std::string& body);

  // The status line's code read as a decimal number (0 for an HTTP/0.9 reply).
  std::int32_t StatusCode() const;
  const std::string& StatusText() const { return statusText_; }
  const std::string& ReasonText() const { return reasonText_; }
  int MajorVersion() const { return major_; }
  int MinorVersion() const { return minor_; }
  std::int32_t ContentLength() const { return contentLength_; }
  const std::string& ContentType() const { return contentType_; }
  const std::vector<std::string>& HeaderLines() const { return headerLines_; }
  // The bytes after the header block (the whole response for HTTP/0.9).
  const std::string& Body() const { return response_; }
  // The request text last sent, for tests.
  const std::string& RequestText() const { return requestText_; }
  // The target as it goes into the request line: the escaped path, then '?' and the
  // escaped query when there is one.
  const std::string& EscapedTarget() const { return escapedTarget_; }
  // Host names looked up so far, with the entries the platform gave; reused by a later
  // Get on the same client.
  const std::map<std::string, platform::HostEntry>& HostCache() const { return hostCache_; }

 protected:
  bool OnConnected() override { return true; }
  bool OnReadable() override;
  bool OnWritable() override;

 private:
  // Takes the status line and the header lines from the response buffer; true once the
  // empty line that ends the header block has been taken.
  bool ScanHeaders();
  bool ParseStatusLine(const std::string& line);
  // Content-Length and Content-Type from the header lines (the status line dropped).
  void ReadHeaderFields();
  // The IPv4 address of the host in host byte order; false when it does not resolve.
  bool Resolve(const std::string& host, std::uint32_t& address);

  std::int32_t defaultPort_;
  std::string statusText_;
  std::string reasonText_;
  std::int32_t contentLength_ = 0;
  std::string contentType_;
  int major_ = 1;
  int minor_ = 0;
  bool statusLineSeen_ = false;
  std::unique_ptr<char[]> chunk_;
  std::string response_;
  std::vector<std::string> headerLines_;
  std::map<std::string, platform::HostEntry> hostCache_;
  std::string method_;
  std::string escapedTarget_;
  std::string headers_;
  std::string body_;
  bool headersComplete_ = false;
  bool requestSent_ = false;
  std::string requestText_;
};

}  // namespace kx
