// Locations are kept as the bytes the caller gave; these rules look at ASCII only, so
// they work the same for ANSI and UTF-8 text and never depend on the process locale.
#include "retrieval/location.h"

#include <vector>

#include "base/ascii.h"

namespace kx {
namespace {

// These prefixes are matched against a lower-cased copy in Classify, and their lengths set where
// AfterPrefix and SplitHttpLocation begin reading.
constexpr std::string_view kHttpPrefix = "http://";
constexpr std::string_view kHttpsPrefix = "https://";
constexpr std::string_view kFilePrefix = "file://";

// None gives 0, so AfterPrefix then starts reading at prefixStart itself.
std::size_t PrefixLength(LocationKind kind) {
  switch (kind) {
    case LocationKind::Http: return kHttpPrefix.size();
    case LocationKind::Https: return kHttpsPrefix.size();
    case LocationKind::File: return kFilePrefix.size();
    case LocationKind::None: break;
  }
  return 0;
}

// The text after the recognised prefix; empty when the classification does not fit.
std::string_view AfterPrefix(std::string_view location, const ClassifiedLocation& classified) {
  // For example, prefixStart 2 with Https gives 2 + 8 = 10.
  const std::size_t start = classified.prefixStart + PrefixLength(classified.kind);
  // This guards against a classification taken from a longer text than this one, where substr
  // would throw std::out_of_range.
  if (start > location.size()) return {};
  return location.substr(start);
}

// Where the authority of a location starts and ends (after "//", up to the path, the query
// or the fragment); npos when it has no "scheme://".
struct AuthoritySpan {
  std::size_t start = std::string_view::npos;
  std::size_t end = std::string_view::npos;
};

AuthoritySpan FindAuthority(std::string_view location) {
  const std::size_t marker = location.find("://");
  if (marker == std::string_view::npos) return {};
  const std::size_t start = marker + 3;
  std::size_t end = location.find_first_of("/?#", start);
  // With no path, query or fragment, the authority runs to the end of the text.
  if (end == std::string_view::npos) end = location.size();
  return {start, end};
}

// -1 marks a byte that is not a hex digit, and callers test for it before using the value.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Removes "." and ".." segments from an absolute path ("/a/./b/../c" → "/a/c").
std::string RemoveDotSegments(std::string_view path) {
  std::vector<std::string_view> segments;
  // Reading starts after the leading '/', which both callers supply.
  std::size_t start = 1;
  // The <= lets a trailing '/' yield one last empty segment, so "/a/" stays "/a/" instead of
  // becoming "/a".
  while (start <= path.size()) {
    std::size_t end = path.find('/', start);
    if (end == std::string_view::npos) end = path.size();
    const std::string_view segment = path.substr(start, end - start);
    const bool last = end == path.size();
    if (segment == "..") {
      if (!segments.empty()) segments.pop_back();
      // A final "." or ".." still leaves a trailing slash: "/a/b/.." pops b, then pushes an empty
      // segment, giving "/a/".
      if (last) segments.emplace_back();
    } else if (segment == ".") {
      if (last) segments.emplace_back();
    } else {
      segments.push_back(segment);
    }
    start = end + 1;
  }
  std::string out;
  for (const std::string_view segment : segments) out.append("/").append(segment);
  // When no segment was collected, as for an empty path, the root is returned.
  return out.empty() ? "/" : out;
}

}  // namespace

std::string SplitUserInfo(std::string_view location, UserInfo& info) {
  // The reset comes first so that a location without user information leaves present false and
  // both strings empty.
  info = UserInfo{};
  const AuthoritySpan authority = FindAuthority(location);
  if (authority.start == std::string_view::npos) return std::string(location);
  const std::string_view text = location.substr(authority.start, authority.end - authority.start);
  // The last '@' of the authority ends the user information, so any earlier '@' belongs to the
  // user name or password.
  const std::size_t at = text.rfind('@');
  if (at == std::string_view::npos) return std::string(location);
  const std::string_view userInfo = text.substr(0, at);
  // Only the first ':' splits, so the password may itself hold ':'.
  const std::size_t colon = userInfo.find(':');
  info.present = true;
  // When there is no colon, substr(0, npos) takes all of it and the password stays empty.
  info.user = DecodePercents(userInfo.substr(0, colon));
  if (colon != std::string_view::npos) info.password = DecodePercents(userInfo.substr(colon + 1));
  std::string stripped(location.substr(0, authority.start));
  stripped.append(location.substr(authority.start + at + 1));
  return stripped;
}

std::string DecodePercents(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Both digits are checked before anything is decoded, so "%zz" and a lone "%4" stay as
    // written.
    if (text[i] == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 && HexValue(text[i + 2]) >= 0) {
      // For example, "%2F" gives 2 * 16 + 15 = 47, which is '/'.
      out.push_back(static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2])));
      i += 2;
    } else {
      out.push_back(text[i]);
    }
  }
  return out;
}

std::string LocationScheme(std::string_view location) {
  const std::size_t colon = location.find(':');
  // No colon, or a colon first as in ":x", means there is no scheme.
  if (colon == std::string_view::npos || colon == 0) return {};
  std::string scheme;
  for (const char c : location.substr(0, colon)) {
    // Any other byte before the colon, such as the blank in "a b:c", means the text has no scheme.
    if (!(IsAsciiAlphanumeric(c) || c == '+' || c == '-' || c == '.')) return {};
    scheme.push_back(AsciiLower(c));
  }
  // A scheme must begin with a letter, so "1a:b" gives empty.
  return IsAsciiLetter(scheme.front()) ? scheme : std::string{};
}

std::string ResolveRedirect(std::string_view reference, std::string_view current) {
  // A reference with a scheme of its own is already absolute.
  if (!LocationScheme(reference).empty()) return std::string(reference);
  const AuthoritySpan authority = FindAuthority(current);
  // Without a "://" in the current location, there is nothing to resolve against.
  if (authority.start == std::string_view::npos) return std::string(reference);
  if (reference.starts_with("//")) return std::string(current.substr(0, authority.start - 2)) + std::string(reference);
  const std::string origin(current.substr(0, authority.end));
  // The current path without its query and fragment.
  std::string_view path = current.substr(authority.end);
  path = path.substr(0, path.find_first_of("?#"));
  if (path.empty()) path = "/";
  // An empty reference gives the current location without its fragment.
  if (reference.empty()) return std::string(current.substr(0, current.find('#')));
  if (reference.front() == '?') return origin + std::string(path) + std::string(reference);
  if (reference.front() == '#') return origin + std::string(path);
  // The reference's own query and fragment stay as they are; its path is resolved.
  const std::size_t tail = reference.find_first_of("?#");
  const std::string_view refPath = reference.substr(0, tail);
  const std::string_view refTail = tail == std::string_view::npos ? std::string_view{} : reference.substr(tail);
  std::string merged;
  if (refPath.starts_with('/')) {
    merged = std::string(refPath);
  } else {
    // The current path is kept up to and including its last '/', which always exists because the
    // path starts with '/'. For example, "/a/b/c" with "../d" merges to "/a/b/../d", which
    // RemoveDotSegments turns into "/a/d".
    merged = std::string(path.substr(0, path.rfind('/') + 1));
    merged += refPath;
  }
  return origin + RemoveDotSegments(merged) + std::string(refTail);
}

std::string BaseLocation(std::string_view location) {
  // Both separators count, so "dir\sub/file.wsdl" gives "dir\sub/".
  const std::size_t separator = location.find_last_of("/\\");
  if (separator == std::string_view::npos) return std::string(location);
  return std::string(location.substr(0, separator + 1));
}

std::string ResolveReference(std::string_view reference, std::string_view base) {
  // Any ':' counts here, not only one that ends a scheme.
  if (reference.find(':') != std::string_view::npos) return std::string(reference);
  std::string full;
  full.reserve(base.size() + reference.size());
  // This is plain concatenation: base "dir/" and "b.xsd" give "dir/b.xsd", and dot segments are
  // not removed.
  full.append(base).append(reference);
  return full;
}

ClassifiedLocation Classify(std::string_view location) {
  // Lower-casing keeps the byte positions, so an index found in the copy is valid in the original
  // location.
  std::string lowered(location);
  for (char& c : lowered) c = AsciiLower(c);
  // The order matters: a text holding both forms is taken as http:// wherever that
  // stands.
  constexpr struct {
    std::string_view prefix;
    LocationKind kind;
  } kForms[] = {
      {kHttpPrefix, LocationKind::Http},
      {kHttpsPrefix, LocationKind::Https},
      {kFilePrefix, LocationKind::File},
  };
  // A location that starts with a form is that form: "https://h/?next=http://x" is an
  // https:// location, never a plain fetch of the location inside it.
  for (const auto& form : kForms) {
    // First pass: a form at the very start wins, with prefixStart 0.
    if (lowered.starts_with(form.prefix)) return {form.kind, 0};
  }
  for (const auto& form : kForms) {
    const std::size_t at = lowered.find(form.prefix);
    if (at != std::string::npos) return {form.kind, at};
  }
  return {};
}

std::string FileNameOf(std::string_view location, const ClassifiedLocation& classified) {
  return std::string(AfterPrefix(location, classified));
}

HttpLocation SplitHttpLocation(std::string_view location, const ClassifiedLocation& classified) {
  const std::string_view rest = AfterPrefix(location, classified);
  HttpLocation result;
  std::string_view hostPart = rest;
  const std::size_t slash = rest.find('/');
  if (slash != std::string_view::npos) {
    hostPart = rest.substr(0, slash);
    result.path = std::string(rest.substr(slash));
  } else {
    result.path = "/";
  }
  // The colons inside an IPv6 literal do not start the port.
  const std::size_t closing = hostPart.starts_with('[') ? hostPart.find(']') : std::string_view::npos;
  const std::size_t colon = hostPart.find(':', closing == std::string_view::npos ? 0 : closing);
  if (colon != std::string_view::npos) {
    result.host = std::string(hostPart.substr(0, colon));
    // The port is read like atoi: "h:80x" gives 80, and "h:" gives 0.
    result.port = ReadDecimal(hostPart.substr(colon + 1));
  } else {
    result.host = std::string(hostPart);
    if (classified.kind == LocationKind::Https) result.port = kDefaultHttpsPort;
  }
  return result;
}

bool IsValidHostName(std::string_view host) {
  if (host.empty()) return false;
  if (host.front() == '[') {
    // "[]" and a missing ']' are rejected, since at least one byte must sit between the brackets.
    if (host.size() < 3 || host.back() != ']') return false;
    for (const char c : host.substr(1, host.size() - 2)) {
      if (!(IsAsciiHexDigit(c) || c == ':' || c == '.')) return false;
    }
    return true;
  }
  for (const char c : host) {
    if (!(IsAsciiAlphanumeric(c) || c == '-' || c == '.')) return false;
  }
  return true;
}

std::int32_t ReadDecimal(std::string_view text) {
  std::size_t pos = 0;
  while (pos < text.size() && IsAsciiSpace(text[pos])) ++pos;
  bool negative = false;
  if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
    negative = text[pos] == '-';
    ++pos;
  }
  // Accumulated unsigned so that an out-of-range number wraps instead of overflowing.
  std::uint32_t value = 0;
  while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
    // Unsigned arithmetic wraps, so "4294967296" accumulates to 0.
    value = value * 10u + static_cast<std::uint32_t>(text[pos] - '0');
    ++pos;
  }
  // The negation is unsigned, and the cast then gives, for example, -12 for "  -12x".
  if (negative) value = 0u - value;
  return static_cast<std::int32_t>(value);
}

std::string EscapeUrlText(std::string_view text) {
  constexpr std::string_view kKept = "/&=:-_.!~*'()";
  constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    // ' ' becomes '+' while a literal '+' is escaped, so "a b+c" gives "a+b%2Bc".
    if (c == ' ') {
      out.push_back('+');
    } else if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               kKept.find(c) != std::string_view::npos) {
      out.push_back(c);
    } else {
      out.push_back('%');
      // The high nibble then the low nibble of the unsigned byte are written, so byte 0xC3 gives
      // "%C3".
      out.push_back(kHex[byte >> 4]);
      out.push_back(kHex[byte & 0x0F]);
    }
  }
  return out;
}

}  // namespace kx
