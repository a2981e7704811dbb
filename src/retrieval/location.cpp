// Locations are kept as the bytes the caller gave; these rules look at ASCII only, so
// they work the same for ANSI and UTF-8 text and never depend on the process locale.
#include "retrieval/location.h"

#include "base/ascii.h"

namespace kx {
namespace {

constexpr std::string_view kHttpPrefix = "http://";
constexpr std::string_view kHttpsPrefix = "https://";
constexpr std::string_view kFilePrefix = "file://";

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
  const std::size_t start = classified.prefixStart + PrefixLength(classified.kind);
  if (start > location.size()) return {};
  return location.substr(start);
}

}  // namespace

std::string BaseLocation(std::string_view location) {
  const std::size_t separator = location.find_last_of("/\\");
  if (separator == std::string_view::npos) return std::string(location);
  return std::string(location.substr(0, separator + 1));
}

std::string ResolveReference(std::string_view reference, std::string_view base) {
  if (reference.find(':') != std::string_view::npos) return std::string(reference);
  std::string full;
  full.reserve(base.size() + reference.size());
  full.append(base).append(reference);
  return full;
}

ClassifiedLocation Classify(std::string_view location) {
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
    result.port = ReadDecimal(hostPart.substr(colon + 1));
  } else {
    result.host = std::string(hostPart);
  }
  return result;
}

bool IsValidHostName(std::string_view host) {
  if (host.empty()) return false;
  if (host.front() == '[') {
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
    value = value * 10u + static_cast<std::uint32_t>(text[pos] - '0');
    ++pos;
  }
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
    if (c == ' ') {
      out.push_back('+');
    } else if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               kKept.find(c) != std::string_view::npos) {
      out.push_back(c);
    } else {
      out.push_back('%');
      out.push_back(kHex[byte >> 4]);
      out.push_back(kHex[byte & 0x0F]);
    }
  }
  return out;
}

}  // namespace kx
