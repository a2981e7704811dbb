// Field splitting, escape and UTF-8 decoding, and integer parsing for script lines.
#include "script_line.h"

#include <limits>

namespace kx::cli {

namespace {

// The -1 for a non-hex character is what makes DecodeUnitEscape fail.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// A cursor over one field's bytes.
class FieldDecoder {
 public:
  explicit FieldDecoder(std::string_view bytes) : bytes_(bytes) {}

  // The decoded units, or the reason the field is malformed.
  bool Decode(std::u16string& out, std::string& error) {
    while (pos_ < bytes_.size()) {
      // A backslash always starts an escape, and any other byte starts a UTF-8 sequence. Each
      // helper either moves pos_ past what it consumed or fails, so the loop ends.
      const bool ok = bytes_[pos_] == '\\' ? DecodeEscape(out) : DecodeUtf8Sequence(out);
      if (!ok) {
        error = error_;
        return false;
      }
    }
    return true;
  }

 private:
  bool Fail(const char* message) {
    error_ = message;
    return false;
  }

  unsigned char Byte(std::size_t at) const { return static_cast<unsigned char>(bytes_[at]); }

  bool DecodeEscape(std::u16string& out) {
    // A backslash as the field's last byte has no kind letter and fails.
    if (pos_ + 1 >= bytes_.size()) return Fail("bad escape");
    const char kind = bytes_[pos_ + 1];
    pos_ += 2;
    switch (kind) {
      case 't': out += u'\t'; return true;
      case 'n': out += u'\n'; return true;
      case 'r': out += u'\r'; return true;
      case '\\': out += u'\\'; return true;
      case 'u': return DecodeUnitEscape(out);
      default: return Fail("bad escape");
    }
  }

  bool DecodeUnitEscape(std::u16string& out) {
    if (pos_ + 4 > bytes_.size()) return Fail("bad escape");
    unsigned value = 0;
    for (std::size_t i = 0; i < 4; ++i) {
      const int digit = HexValue(bytes_[pos_ + i]);
      if (digit < 0) return Fail("bad escape");
      value = value * 16 + static_cast<unsigned>(digit);
    }
    pos_ += 4;
    out += static_cast<char16_t>(value);
    return true;
  }

  // One well-formed UTF-8 sequence (no overlong forms, no surrogates, at most U+10FFFF);
  // characters above U+FFFF become a surrogate pair.
  bool DecodeUtf8Sequence(std::u16string& out) {
    const unsigned char lead = Byte(pos_);
    std::size_t length;
    char32_t value;
    char32_t minimum;
    if (lead < 0x80) {
      out += static_cast<char16_t>(lead);
      ++pos_;
      return true;
    }
    // Leads C0 and C1 could only start overlong two-byte forms, and F5 and above exceed U+10FFFF.
    // Together with the stray continuation bytes 80 to BF, they take the failure branch.
    if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2, value = lead & 0x1F, minimum = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3, value = lead & 0x0F, minimum = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4, value = lead & 0x07, minimum = 0x10000;
    } else {
      return Fail("invalid UTF-8");
    }
    // A sequence cut short by the end of the field fails.
    if (pos_ + length > bytes_.size()) return Fail("invalid UTF-8");
    for (std::size_t i = 1; i < length; ++i) {
      const unsigned char next = Byte(pos_ + i);
      if ((next & 0xC0) != 0x80) return Fail("invalid UTF-8");
      // For bytes C3 A9, value starts as 0x03 and becomes (0x03 << 6) | 0x29 = 0xE9.
      value = (value << 6) | (next & 0x3F);
    }
    // This catches overlong three- and four-byte forms (E0 80 80 gives 0, below 0x800), encoded
    // surrogates such as ED A0 80, and F4 90 80 80, above U+10FFFF.
    if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
      return Fail("invalid UTF-8");
    }
    pos_ += length;
    if (value <= 0xFFFF) {
      out += static_cast<char16_t>(value);
    } else {
      // For U+1F600, 0xF600 remains; the high unit is 0xD800 + 0x3D = 0xD83D and the low unit is
      // 0xDC00 + 0x200 = 0xDE00.
      value -= 0x10000;
      out += static_cast<char16_t>(0xD800 + (value >> 10));
      out += static_cast<char16_t>(0xDC00 + (value & 0x3FF));
    }
    return true;
  }

  std::string_view bytes_;
  std::size_t pos_ = 0;
  const char* error_ = "";
};

std::u16string Widen(std::string_view ascii) { return std::u16string(ascii.begin(), ascii.end()); }

}  // namespace

bool DecodeLine(std::string_view line, std::vector<std::u16string>& fields, std::u16string& error) {
  fields.clear();
  std::size_t start = 0;
  for (;;) {
    const std::size_t tab = line.find('\t', start);
    // A length of npos takes the rest of the line. Every TAB closes a field, so an empty line
    // yields one empty field and "a\t" yields two.
    const std::string_view field = line.substr(start, tab == std::string_view::npos ? tab : tab - start);
    std::u16string decoded;
    std::string reason;
    if (!FieldDecoder(field).Decode(decoded, reason)) {
      // fields.size() counts the fields already decoded, so adding 1 gives the failing field's
      // 1-based number.
      error = Widen(reason) + u" in field " + Widen(std::to_string(fields.size() + 1));
      return false;
    }
    fields.push_back(std::move(decoded));
    if (tab == std::string_view::npos) return true;
    start = tab + 1;
  }
}

std::optional<std::int32_t> ParseDecimal(std::u16string_view text) {
  std::size_t i = 0;
  bool negative = false;
  // The sign is consumed here, so a lone "-" or "+" fails on the next line, as empty text does.
  if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) negative = text[i++] == u'-';
  if (i == text.size()) return std::nullopt;
  std::int64_t magnitude = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < u'0' || text[i] > u'9') return std::nullopt;
    magnitude = magnitude * 10 + (text[i] - u'0');
    // Checking after each digit caps the magnitude at 2^31 and keeps int64 from overflowing on
    // long digit runs. 2147483648 survives so that the negative end fits.
    if (magnitude > std::int64_t(std::numeric_limits<std::int32_t>::max()) + 1) return std::nullopt;
  }
  const std::int64_t value = negative ? -magnitude : magnitude;
  // "2147483648" is rejected here, while "-2147483648" yields the 32-bit minimum.
  if (value > std::numeric_limits<std::int32_t>::max()) return std::nullopt;
  return static_cast<std::int32_t>(value);
}

bool IsSkippedLine(std::string_view line) {
  // Only a '#' in the first column marks a comment; "  #x" is not skipped.
  if (!line.empty() && line.front() == '#') return true;
  return line.find_first_not_of(" \t") == std::string_view::npos;
}

}  // namespace kx::cli
