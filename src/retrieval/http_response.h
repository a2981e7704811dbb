// An HTTP/1.x answer as it arrives: a parser fed the received bytes in any pieces, which
// takes the status line and the header block off the front as soon as they are complete
// and keeps the rest as the body, within limits on the header lines, the header block
// and the body. It knows nothing of sockets; the exchange feeds it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kx {

// Why an answer was refused while it arrived: numbers of our own above the socket
// layer's range, reported like the socket errors.
inline constexpr std::int32_t kErrorBodyTooLarge = 20001;
inline constexpr std::int32_t kErrorHeaderLineTooLong = 20002;
inline constexpr std::int32_t kErrorHeaderBlockTooLarge = 20003;

struct HttpResponse {
  std::string statusText;  // the status line's second field
  std::string reasonText;  // its third field
  int major = 1;           // 0.9 for an answer without a status line
  int minor = 0;
  // The header lines without the status line, continuation lines joined to the line
  // before them.
  std::vector<std::string> headerLines;
  std::int32_t contentLength = 0;  // a "Content-Length: " field read as a decimal number
  std::string contentType;
  // The bytes after the header block (the whole answer for HTTP/0.9).
  std::string body;

  // The status line's code read as a decimal number (0 without a status line).
  std::int32_t StatusCode() const;
  // The value of the first "Name: value" field of that name (any letter case), if any.
  std::optional<std::string_view> Field(std::string_view name) const;
};

class HttpResponseParser {
 public:
  enum class Progress {
    More,      // the answer goes on (or ends when the peer closes)
    Complete,  // all of it is here: the header block of a head-only answer, or the body
               // its Content-Length announced
    Failed,    // beyond a limit: Error() says which
  };

  // headOnly: the answer ends with its header block (a proxy's answer to CONNECT).
  explicit HttpResponseParser(std::uint64_t maxBodyBytes, bool headOnly = false);

  Progress Feed(std::string_view bytes);

  bool HeadersComplete() const { return headersComplete_; }
  std::int32_t Error() const { return error_; }
  const HttpResponse& Response() const { return response_; }
  HttpResponse& Response() { return response_; }

 private:
  // Takes the status line and the header lines from the front of the pending text; true
  // once the empty line that ends the header block has been taken. A line or a block
  // beyond its limit gives false with error_ set.
  bool ScanHeaders();
  bool ParseStatusLine(const std::string& line);
  // The limit error of the header text still waiting for its line end, or 0.
  std::int32_t PendingHeaderError() const;
  // Content-Length and Content-Type from the header lines (the status line dropped), and
  // where the body ends when the length is a plain decimal number.
  void ReadHeaderFields();
  Progress AppendBody(std::string_view bytes);
  Progress AfterBodyGrew();

  std::uint64_t maxBodyBytes_;
  bool headOnly_;
  HttpResponse response_;
  bool statusLineSeen_ = false;
  bool headersComplete_ = false;
  std::size_t headerBytes_ = 0;  // of the complete header lines taken so far, line ends included
  std::int32_t error_ = 0;
  // The body length announced by a Content-Length of only digits; absent otherwise.
  std::optional<std::uint64_t> announcedLength_;
};

}  // namespace kx
