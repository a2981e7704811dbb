// Escaping of document text for the terminal.
#include "terminal_text.h"

#include <cstdint>

namespace kx::cli {

namespace {

constexpr char kHexDigits[] = "0123456789abcdef";

// Characters that move the cursor, end a line or change how a terminal draws what
// follows: C0 controls and DEL, the C1 controls (CSI and friends in 8-bit terminals),
// the Unicode line and paragraph separators, and the bidi embedding, override, isolate
// and mark characters, which reorder or hide parts of a line.
bool NeedsEscape(char32_t code) {
  if (code < 0x20 || (code >= 0x7F && code <= 0x9F)) return true;
  if (code == 0x061C || code == 0x200E || code == 0x200F) return true;
  if (code >= 0x2028 && code <= 0x202E) return true;
  if (code >= 0x2066 && code <= 0x2069) return true;
  return code >= 0xD800 && code <= 0xDFFF;  // only lone halves get here
}

void AppendHex(std::string& out, std::uint32_t value, int digits) {
  for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4) out += kHexDigits[(value >> shift) & 0xF];
}

void AppendEscape(std::string& out, char32_t code) {
  switch (code) {
    case U'\n': out += "\\n"; return;
    case U'\r': out += "\\r"; return;
    case U'\t': out += "\\t"; return;
    default: break;
  }
  if (code < 0x80) {
    out += "\\x";
    AppendHex(out, code, 2);
  } else {
    out += "\\u";
    AppendHex(out, code, 4);
  }
}

void AppendCharacter(std::string& out, char32_t code) {
  if (code == U'\\') {
    out += "\\\\";
  } else if (NeedsEscape(code)) {
    AppendEscape(out, code);
  } else {
    AppendUtf8(out, code);
  }
}

// The length of the valid UTF-8 sequence at the start of bytes and its code point, or 0
// when the first byte starts none (stray continuation, overlong form, surrogate, beyond
// U+10FFFF, or cut short).
std::size_t DecodeSequence(std::string_view bytes, char32_t& code) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
  const unsigned char lead = byte(0);
  std::size_t length = 0;
  char32_t minimum = 0;
  if (lead < 0x80) {
    code = lead;
    return 1;
  } else if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, minimum = 0x80, code = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, minimum = 0x800, code = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, minimum = 0x10000, code = lead & 0x07;
  } else {
    return 0;
  }
  if (bytes.size() < length) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return 0;
    code = (code << 6) | (byte(i) & 0x3F);
  }
  if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
  return length;
}

}  // namespace

void AppendUtf8(std::string& out, char32_t code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

std::string TerminalText(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  AppendTerminalText(out, text);
  return out;
}

void AppendTerminalText(std::string& out, std::u16string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t unit = text[i];
    // Printable ASCII but the backslash, most of any name, is its own byte.
    if (unit >= 0x20 && unit < 0x7F && unit != u'\\') {
      out += static_cast<char>(unit);
      continue;
    }
    const bool high = unit >= 0xD800 && unit <= 0xDBFF;
    if (high && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
      AppendCharacter(out, 0x10000 + ((char32_t(unit) - 0xD800) << 10) + (char32_t(text[i + 1]) - 0xDC00));
      ++i;
    } else {
      AppendCharacter(out, unit);
    }
  }
}

std::string TerminalText(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  while (!utf8.empty()) {
    char32_t code = 0;
    std::size_t length = DecodeSequence(utf8, code);
    if (length == 0) {
      out += "\\x";
      AppendHex(out, static_cast<unsigned char>(utf8.front()), 2);
      length = 1;
    } else {
      AppendCharacter(out, code);
    }
    utf8.remove_prefix(length);
  }
  return out;
}

}  // namespace kx::cli
