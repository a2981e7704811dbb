// The initialisation file reader: the file is read whole, split into lines, and walked
// once; only the first section of the name is searched.
#include "platform/ini_file.h"

#include <climits>
#include <cstdint>
#include <utility>

#include "base/ascii.h"
#include "base/limits.h"
#include "base/utf8.h"
#include "platform/regular_file.h"

namespace kx::platform {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trim(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

// The text of the file as UTF-8 (or the bytes as they are, for a file in a narrow code
// page): a UTF-8 byte order mark is dropped, a UTF-16 little-endian file is converted.
bool ReadText(const std::string& fileName, std::string& text) {
  FileReadResult file = ReadRegularFile(fileName, kMaxIniFileBytes);
  if (file.status != FileReadStatus::Read) return false;
  text.assign(file.bytes.View());
  if (text.size() >= 2 && static_cast<unsigned char>(text[0]) == 0xFF && static_cast<unsigned char>(text[1]) == 0xFE) {
    std::u16string units;
    units.reserve(text.size() / 2);
    for (std::size_t i = 2; i + 1 < text.size(); i += 2) {
      units.push_back(
          static_cast<char16_t>(static_cast<unsigned char>(text[i]) | (static_cast<unsigned char>(text[i + 1]) << 8)));
    }
    text = EncodeUtf8(units);
  } else if (text.starts_with("\xEF\xBB\xBF")) {
    text.erase(0, 3);
  }
  return true;
}

// Optional sign and decimal digits after leading blanks; no digits give 0.
int LeadingInteger(std::string_view value) {
  value = Trim(value);
  bool negative = false;
  if (!value.empty() && (value.front() == '-' || value.front() == '+')) {
    negative = value.front() == '-';
    value.remove_prefix(1);
  }
  long long magnitude = 0;
  for (char c : value) {
    if (c < '0' || c > '9') break;
    magnitude = magnitude * 10 + (c - '0');
    if (magnitude > static_cast<long long>(INT_MAX) + 1) magnitude = static_cast<long long>(INT_MAX) + 1;
  }
  const long long signedValue = negative ? -magnitude : magnitude;
  if (signedValue > INT_MAX) return INT_MAX;
  return static_cast<int>(signedValue);
}

}  // namespace

int ReadIniFileInteger(const std::string& fileName, std::u16string_view section, std::u16string_view key,
                       int fallback) {
  std::string text;
  if (!ReadText(fileName, text)) return fallback;
  const std::string sectionName = EncodeUtf8(section);
  const std::string keyName = EncodeUtf8(key);

  bool inSection = false;
  std::string_view rest(text);
  while (!rest.empty()) {
    const std::size_t end = rest.find('\n');
    std::string_view line = rest.substr(0, end);
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    line = Trim(line);
    if (line.empty() || line.front() == ';') continue;
    if (line.front() == '[') {
      // Only the first section of the name counts: leaving it ends the search.
      if (inSection) return fallback;
      std::string_view name = line.substr(1);
      name = Trim(name.substr(0, name.find(']')));
      inSection = EqualsIgnoringAsciiCase(name, sectionName);
      continue;
    }
    if (!inSection) continue;
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) continue;
    if (EqualsIgnoringAsciiCase(Trim(line.substr(0, equals)), keyName)) return LeadingInteger(line.substr(equals + 1));
  }
  return fallback;
}

}  // namespace kx::platform
