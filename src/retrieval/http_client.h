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
#include "retrieval/fetch_limits.h"

namespace kx {

// Why an answer was refused while it arrived: numbers of our own above the socket
// layer's range, in LastError like the socket errors.
inline constexpr std::int32_t kErrorBodyTooLarge = 20001;
inline constexpr std::int32_t kErrorHeaderLineTooLong = 20002;
inline constexpr std::int32_t kErrorHeaderBlockTooLarge = 20003;

class HttpClient final : public EventSocket {
 public:
  HttpClient(std::int32_t defaultPort, std::int32_t timeoutMs);
  // The same over the given socket events (tests drive the exchange with canned ones).
  HttpClient(std::int32_t defaultPort, std::int32_t timeoutMs, std::unique_ptr<platform::SocketEvents> events);

  // Performs the exchange; false when it could not be run (no socket layer, a host that
  // does not resolve, a refused connection, a wait that timed out, the overall time
  // limit passed, an answer beyond the size limits, memory that ran out). Never throws.
  bool Get(std::int32_t port, const std::string& method, const std::string& host, const std::string& path,
           const std::string& query, const std::string& headers, const std::string& body);

  // The most bytes the body (the whole answer for HTTP/0.9) may hold; one more fails the
  // exchange. kMaxDocumentBytes unless set.
  void SetMaxBodyBytes(std::uint64_t limit) { maxBodyBytes_ = limit; }
  std::uint64_t MaxBodyBytes() const { return maxBodyBytes_; }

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
  bool Exchange(std::int32_t port, const std::string& method, const std::string& host, const std::string& path,
                const std::string& query, const std::string& headers, const std::string& body);
  // Takes the status line and the header lines from the response buffer; true once the
  // empty line that ends the header block has been taken. A line or a block beyond its
  // limit gives false with headerError_ set.
  bool ScanHeaders();
  // The limit error of the header text still waiting for its line end, or 0.
  std::int32_t PendingHeaderError() const;
  // Appends received bytes to the body within its limit; false (aborting) past it.
  bool AppendBody(const char* bytes, std::size_t count);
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
  std::uint64_t maxBodyBytes_;
  std::size_t headerBytes_ = 0;  // of the complete header lines taken so far, line ends included
  std::int32_t headerError_ = 0;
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
