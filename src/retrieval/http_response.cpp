// Reading an answer piece by piece. Before the header block is complete, the body holds
// the text not yet taken; the status line is parsed at the first line feed, complete
// CR LF lines are taken as header lines up to the empty one, and what follows is the
// beginning of the body.
#include "retrieval/http_response.h"

#include "base/ascii.h"
#include "base/limits.h"
#include "retrieval/location.h"

namespace kx {
namespace {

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

// The longest Content-Length taken as a length: more digits than this cannot be a body
// within any limit, and would not fit the counter.
constexpr std::size_t kMaxLengthDigits = 18;

// A Content-Length value of digits only (blanks around them allowed); absent otherwise.
std::optional<std::uint64_t> ReadLength(std::string_view value) {
  while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
  while (!value.empty() && (value.back() == ' ' || value.back() == '\t')) value.remove_suffix(1);
  if (value.empty() || value.size() > kMaxLengthDigits) return std::nullopt;
  std::uint64_t length = 0;
  for (const char c : value) {
    if (!IsAsciiDigit(c)) return std::nullopt;
    length = length * 10 + static_cast<std::uint64_t>(c - '0');
  }
  return length;
}

}  // namespace

std::int32_t HttpResponse::StatusCode() const { return ReadDecimal(statusText); }

std::optional<std::string_view> HttpResponse::Field(std::string_view name) const {
  for (const std::string& line : headerLines) {
    const std::size_t colon = line.find(": ");
    if (colon == std::string::npos) continue;
    if (EqualsIgnoringAsciiCase(std::string_view(line.data(), colon), name))
      return std::string_view(line).substr(colon + 2);
  }
  return std::nullopt;
}

HttpResponseParser::HttpResponseParser(std::uint64_t maxBodyBytes, bool headOnly)
    : maxBodyBytes_(maxBodyBytes), headOnly_(headOnly) {}

HttpResponseParser::Progress HttpResponseParser::Feed(std::string_view bytes) {
  if (error_ != 0) return Progress::Failed;
  if (bytes.empty()) return Progress::More;
  if (headersComplete_) return AppendBody(bytes);
  response_.body.append(bytes);
  if (!ScanHeaders()) {
    if (error_ == 0) error_ = PendingHeaderError();
    return error_ == 0 ? Progress::More : Progress::Failed;
  }
  headersComplete_ = true;
  if (response_.major >= 1) ReadHeaderFields();
  if (headOnly_) return Progress::Complete;
  return AfterBodyGrew();
}

HttpResponseParser::Progress HttpResponseParser::AppendBody(std::string_view bytes) {
  std::string& body = response_.body;
  if (bytes.size() > maxBodyBytes_ || body.size() > maxBodyBytes_ - bytes.size()) {
    error_ = kErrorBodyTooLarge;
    return Progress::Failed;
  }
  body.append(bytes);
  return AfterBodyGrew();
}

HttpResponseParser::Progress HttpResponseParser::AfterBodyGrew() {
  std::string& body = response_.body;
  if (announcedLength_ && body.size() >= *announcedLength_) {
    // Whatever the peer sent beyond the announced length is not part of this answer.
    body.resize(*announcedLength_);
    return Progress::Complete;
  }
  if (body.size() > maxBodyBytes_) {
    error_ = kErrorBodyTooLarge;
    return Progress::Failed;
  }
  return Progress::More;
}

std::int32_t HttpResponseParser::PendingHeaderError() const {
  // The body now holds only the line still waiting for its end (and the status line
  // until it is taken); one byte more than a line may hold can be the CR of its end.
  const std::size_t pending = response_.body.size();
  if (pending > kMaxHeaderLineBytes + 1) return kErrorHeaderLineTooLong;
  if (headerBytes_ + pending > kMaxHeaderBlockBytes) return kErrorHeaderBlockTooLarge;
  return 0;
}

bool HttpResponseParser::ParseStatusLine(const std::string& line) {
  const std::vector<std::string_view> fields = SplitAt(line, ' ');
  const std::size_t marker = fields[0].find("HTTP/");
  if (marker == std::string_view::npos) {
    response_.major = 0;
    response_.minor = 9;
    return true;
  }
  const std::vector<std::string_view> version = SplitAt(fields[0].substr(marker + 5), '.');
  response_.major = ReadDecimal(version[0]);
  response_.minor = version.size() > 1 ? ReadDecimal(version[1]) : 0;
  if (fields.size() < 3) return false;
  response_.statusText = std::string(fields[1]);
  response_.reasonText = std::string(fields[2]);
  return true;
}

bool HttpResponseParser::ScanHeaders() {
  std::string& pending = response_.body;
  const std::size_t firstLf = pending.find('\n');
  if (firstLf == std::string::npos) return false;

  if (!statusLineSeen_) {
    statusLineSeen_ = true;
    const std::string line = pending.substr(0, firstLf > 0 ? firstLf - 1 : 0);
    if (!ParseStatusLine(line)) return false;
    if (response_.major == 0) return true;  // HTTP/0.9: no header block, all of it is body
  }

  std::vector<std::string>& lines = response_.headerLines;
  std::size_t consumed = 0;
  bool endedByEmptyLine = false;
  for (;;) {
    const std::size_t end = pending.find("\r\n", consumed);
    if (end == std::string::npos) break;
    if (end - consumed > kMaxHeaderLineBytes) {
      error_ = kErrorHeaderLineTooLong;
      return false;
    }
    headerBytes_ += end + 2 - consumed;
    if (headerBytes_ > kMaxHeaderBlockBytes) {
      error_ = kErrorHeaderBlockTooLarge;
      return false;
    }
    lines.push_back(pending.substr(consumed, end - consumed));
    consumed = end + 2;
    if (lines.back().empty()) {
      endedByEmptyLine = true;
      break;
    }
  }
  if (consumed > 0) pending.erase(0, consumed);
  if (!endedByEmptyLine) return false;

  lines.pop_back();
  std::vector<std::string> joined;
  joined.reserve(lines.size());
  for (std::string& line : lines) {
    if (!joined.empty() && !line.empty() && (line[0] == ' ' || line[0] == '\t')) {
      joined.back() += line;
    } else {
      joined.push_back(std::move(line));
    }
  }
  lines = std::move(joined);
  return true;
}

void HttpResponseParser::ReadHeaderFields() {
  std::vector<std::string>& lines = response_.headerLines;
  if (!lines.empty()) lines.erase(lines.begin());
  bool lengthSeen = false;
  for (const std::string& line : lines) {
    const std::size_t colon = line.find(": ");
    if (colon == std::string::npos) continue;
    const std::string_view name(line.data(), colon);
    const std::string_view value = std::string_view(line).substr(colon + 2);
    if (EqualsIgnoringAsciiCase(name, "CONTENT-LENGTH")) {
      response_.contentLength = ReadDecimal(value);
      // Two lengths that differ leave the end to the close, as an answer without one.
      const std::optional<std::uint64_t> length = ReadLength(value);
      if (lengthSeen && announcedLength_ != length) announcedLength_.reset();
      if (!lengthSeen) announcedLength_ = length;
      lengthSeen = true;
    } else if (EqualsIgnoringAsciiCase(name, "CONTENT-TYPE")) {
      response_.contentType = std::string(value);
    }
  }
  // A coded body's length is not the Content-Length: it ends at the close.
  if (response_.Field("Transfer-Encoding")) announcedLength_.reset();
}

}  // namespace kx
