// One HTTP/1.0 exchange: the request line and header block are composed once and sent
// when the connection first becomes writable; the reply is gathered receive by receive,
// its status line and header block taken off the front as soon as they are complete,
// and the rest kept as the body until the server closes the connection.
#include "retrieval/http_client.h"

#include <cstring>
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

// Splits at every occurrence of the separator; n separators give n + 1 fields.
std::vector<std::string_view> SplitAt(std::string_view text, char separator) {
  std::vector<std::string_view> fields;
  std::size_t start = 0;
  for (;;) {
    const std::size_t at = text.find(separator, start);
    if (at == std::string_view::npos) {
      fields.push_back(text.substr(start));
      return fields;
    }
    fields.push_back(text.substr(start, at - start));
    start = at + 1;
  }
}

constexpr std::uint32_t kLoopbackAddress = 0x7F000001;  // 127.0.0.1

}  // namespace

HttpClient::HttpClient(std::int32_t defaultPort, std::int32_t timeoutMs)
    : HttpClient(defaultPort, timeoutMs, platform::CreateSocketEvents()) {}

HttpClient::HttpClient(std::int32_t defaultPort, std::int32_t timeoutMs, std::unique_ptr<platform::SocketEvents> events)
    : EventSocket(timeoutMs, std::move(events)), defaultPort_(defaultPort), maxBodyBytes_(kMaxDocumentBytes) {
  SetMaxRunTime(kDefaultMaxFetchTime);
}

std::int32_t HttpClient::StatusCode() const { return ReadDecimal(statusText_); }

bool HttpClient::Get(std::int32_t port, const std::string& method, const std::string& host, const std::string& path,
                     const std::string& query, const std::string& headers, const std::string& body) {
  // Run keeps its own exceptions in; this covers the request text and the buffers.
  try {
    return Exchange(port, method, host, path, query, headers, body);
  } catch (const std::bad_alloc&) {
  } catch (const std::length_error&) {
  }
  SetLastError(kErrorOutOfMemory);
  return false;
}

bool HttpClient::Exchange(std::int32_t port, const std::string& method, const std::string& host,
                          const std::string& path, const std::string& query, const std::string& headers,
                          const std::string& body) {
  if (!Initialised()) return false;
  if (!chunk_) chunk_.reset(new char[kReceiveChunkSize]);

  ClearPending();
  response_.clear();
  response_.shrink_to_fit();
  contentLength_ = 0;
  headerLines_.clear();
  statusLineSeen_ = false;
  headersComplete_ = false;
  headerBytes_ = 0;
  headerError_ = 0;
  major_ = 1;
  minor_ = 0;
  // What the previous reply left behind would otherwise pass for this one's.
  statusText_.clear();
  reasonText_.clear();
  contentType_.clear();
  requestSent_ = false;
  requestText_.clear();

  if (port < 1) port = defaultPort_;
  std::uint32_t address = 0;
  if (!Resolve(host, address)) return false;

  method_ = method;
  escapedTarget_ = EscapeUrlText(path);
  if (!query.empty()) escapedTarget_ += "?" + EscapeUrlText(query);
  headers_ = headers;
  body_ = body;

  return Run(address, static_cast<std::uint16_t>(port));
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
    if (Events().LookUpHost(host, found)) entry = &hostCache_.emplace(host, std::move(found)).first->second;
  }
  if (entry != nullptr && !entry->addresses.empty() && entry->addresses.front().size() == 4) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(entry->addresses.front().data());
    address = (std::uint32_t{bytes[0]} << 24) | (std::uint32_t{bytes[1]} << 16) | (std::uint32_t{bytes[2]} << 8) |
              std::uint32_t{bytes[3]};
    return true;
  }
  SetLastError(kErrorAddressNotAvailable);
  return false;
}

bool HttpClient::OnWritable() {
  if (!requestSent_) {
    requestSent_ = true;
    requestText_ = method_ + " " + escapedTarget_ + " HTTP/" + std::to_string(major_) + "." + std::to_string(minor_) +
                   "\r\n" + headers_ + "\r\n" + body_;
    Send(requestText_.data(), requestText_.size());
  }
  return true;
}

bool HttpClient::OnReadable() {
  std::size_t count = 0;
  if (!Receive(chunk_.get(), kReceiveChunkSize, count)) return false;
  if (count == 0) return true;
  if (headersComplete_) return AppendBody(chunk_.get(), count);
  response_.append(chunk_.get(), count);
  if (!ScanHeaders()) {
    if (headerError_ == 0) headerError_ = PendingHeaderError();
    return headerError_ == 0 || Abort(headerError_);
  }
  headersComplete_ = true;
  if (major_ >= 1) ReadHeaderFields();
  return response_.size() <= maxBodyBytes_ || Abort(kErrorBodyTooLarge);
}

bool HttpClient::AppendBody(const char* bytes, std::size_t count) {
  if (count > maxBodyBytes_ || response_.size() > maxBodyBytes_ - count) return Abort(kErrorBodyTooLarge);
  response_.append(bytes, count);
  return true;
}

std::int32_t HttpClient::PendingHeaderError() const {
  // response_ now holds only the line still waiting for its end (and the status line
  // until it is taken); one byte more than a line may hold can be the CR of its end.
  if (response_.size() > kMaxHeaderLineBytes + 1) return kErrorHeaderLineTooLong;
  if (headerBytes_ + response_.size() > kMaxHeaderBlockBytes) return kErrorHeaderBlockTooLarge;
  return 0;
}

bool HttpClient::ParseStatusLine(const std::string& line) {
  const std::vector<std::string_view> fields = SplitAt(line, ' ');
  const std::size_t marker = fields[0].find("HTTP/");
  if (marker == std::string_view::npos) {
    major_ = 0;
    minor_ = 9;
    return true;
  }
  const std::vector<std::string_view> version = SplitAt(fields[0].substr(marker + 5), '.');
  major_ = ReadDecimal(version[0]);
  minor_ = version.size() > 1 ? ReadDecimal(version[1]) : 0;
  if (fields.size() < 3) return false;
  statusText_ = std::string(fields[1]);
  reasonText_ = std::string(fields[2]);
  return true;
}

bool HttpClient::ScanHeaders() {
  const std::size_t firstLf = response_.find('\n');
  if (firstLf == std::string::npos) return false;

  if (!statusLineSeen_) {
    statusLineSeen_ = true;
    const std::string line = response_.substr(0, firstLf > 0 ? firstLf - 1 : 0);
    if (!ParseStatusLine(line)) return false;
    if (major_ == 0) return true;  // HTTP/0.9: no header block, all of it is body
  }

  std::size_t consumed = 0;
  bool endedByEmptyLine = false;
  for (;;) {
    const std::size_t end = response_.find("\r\n", consumed);
    if (end == std::string::npos) break;
    if (end - consumed > kMaxHeaderLineBytes) {
      headerError_ = kErrorHeaderLineTooLong;
      return false;
    }
    headerBytes_ += end + 2 - consumed;
    if (headerBytes_ > kMaxHeaderBlockBytes) {
      headerError_ = kErrorHeaderBlockTooLarge;
      return false;
    }
    headerLines_.push_back(response_.substr(consumed, end - consumed));
    consumed = end + 2;
    if (headerLines_.back().empty()) {
      endedByEmptyLine = true;
      break;
    }
  }
  if (consumed > 0) response_.erase(0, consumed);
  if (!endedByEmptyLine) return false;

  headerLines_.pop_back();
  std::vector<std::string> joined;
  joined.reserve(headerLines_.size());
  for (std::string& line : headerLines_) {
    if (!joined.empty() && !line.empty() && (line[0] == ' ' || line[0] == '\t')) {
      joined.back() += line;
    } else {
      joined.push_back(std::move(line));
    }
  }
  headerLines_ = std::move(joined);
  return true;
}

void HttpClient::ReadHeaderFields() {
  if (!headerLines_.empty()) headerLines_.erase(headerLines_.begin());
  for (const std::string& line : headerLines_) {
    const std::size_t colon = line.find(": ");
    if (colon == std::string::npos) continue;
    const std::string_view name(line.data(), colon);
    const std::string_view value = std::string_view(line).substr(colon + 2);
    if (EqualsIgnoringAsciiCase(name, "CONTENT-LENGTH")) {
      contentLength_ = ReadDecimal(value);
    } else if (EqualsIgnoringAsciiCase(name, "CONTENT-TYPE")) {
      contentType_ = std::string(value);
    }
  }
}

}  // namespace kx
