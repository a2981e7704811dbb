// The table-driven UTF-8 codec. Decoding is on the path of every document the reader
// takes in, so runs of ASCII are copied eight bytes at a time and the output is sized
// once up front (never more units than bytes).
#include "base/utf8.h"

#include <cstdint>
#include <cstring>

namespace kx {
namespace {

struct SequenceRow {
  std::uint8_t leadMask;
  std::uint8_t leadValue;
  std::uint32_t largest;
  std::uint32_t smallest;
};

// One row per sequence length; the longer forms are still decoded (their values keep
// their low 16 bits) so that a document using them reads the same everywhere.
constexpr SequenceRow kRows[] = {
    {0x80, 0x00, 0x7F, 0},           {0xE0, 0xC0, 0x7FF, 0x80},         {0xF0, 0xE0, 0xFFFF, 0x800},
    {0xF8, 0xF0, 0x1FFFFF, 0x10000}, {0xFC, 0xF8, 0x3FFFFFF, 0x200000}, {0xFE, 0xFC, 0x7FFFFFFF, 0x4000000},
};
constexpr std::size_t kRowCount = sizeof(kRows) / sizeof(kRows[0]);

// The longest sequence of the table, lead byte included.
constexpr std::size_t kLongestSequence = kRowCount;

bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;

// Widens N bytes to N units when none has its high bit set; false (nothing written)
// otherwise. The bytes go through local copies: the output may not be assumed apart
// from the input, which would keep the compiler from widening whole vectors at once.
template <std::size_t N>
inline bool WidenAscii(const unsigned char* in, char16_t* out) {
  std::uint64_t words[N / 8];
  std::memcpy(words, in, N);
  std::uint64_t high = 0;
  for (std::uint64_t word : words) high |= word;
  if ((high & kHighBits) != 0) return false;
  unsigned char bytes[N];
  std::memcpy(bytes, words, N);
  char16_t wide[N];
  for (std::size_t i = 0; i < N; ++i) wide[i] = bytes[i];
  std::memcpy(out, wide, sizeof wide);
  return true;
}

}  // namespace

std::string EncodeUtf8(std::u16string_view text) {
  std::string out;
  out.reserve(text.size() * 3);
  for (char16_t unit : text) {
    std::uint32_t value = unit;
    if (value == 0) continue;
    std::size_t row = 0;
    while (kRows[row].largest < value) ++row;
    const std::size_t trailing = row;  // continuation bytes
    out.push_back(static_cast<char>(kRows[row].leadValue | (value >> (6 * trailing))));
    for (std::size_t i = trailing; i-- > 0;) {
      out.push_back(static_cast<char>(0x80 | ((value >> (6 * i)) & 0x3F)));
    }
  }
  return out;
}

std::size_t DecodeUtf8Into(std::string_view bytes, std::u16string& out) {
  const std::size_t start = out.size();
  out.resize(start + bytes.size());
  std::size_t units = 0;
  const std::size_t consumed = DecodeUtf8To(bytes, out.data() + start, units);
  out.resize(start + units);
  return consumed;
}

std::size_t DecodeUtf8To(std::string_view bytes, char16_t* out, std::size_t& units) {
  char16_t* dst = out;
  const auto* in = reinterpret_cast<const unsigned char*>(bytes.data());
  const std::size_t size = bytes.size();
  std::size_t pos = 0;
  while (pos < size) {
    // ASCII fast path: runs of two words without a high bit are widened in one loop the
    // compiler turns into vector code, then single words.
    while (pos + 16 <= size) {
      if (!WidenAscii<16>(in + pos, dst)) break;
      dst += 16;
      pos += 16;
    }
    while (pos + 8 <= size) {
      if (!WidenAscii<8>(in + pos, dst)) break;
      dst += 8;
      pos += 8;
    }
    if (pos >= size) break;

    const unsigned char lead = in[pos];
    if (lead < 0x80) {
      *dst++ = lead;
      ++pos;
      continue;
    }

    std::size_t row = 0;
    while (row < kRowCount && (lead & kRows[row].leadMask) != kRows[row].leadValue) ++row;
    if (row == kRowCount) break;
    const std::size_t length = row + 1;
    if (size - pos < length) break;

    std::uint32_t value = lead;
    bool valid = true;
    for (std::size_t i = 1; i < length; ++i) {
      const unsigned char next = in[pos + i];
      if ((next & 0xC0) != 0x80) {
        valid = false;
        break;
      }
      value = (value << 6) | (next & 0x3F);
    }
    if (!valid) break;
    // The shifts push the lead byte's marker bits above the value; the row's largest
    // value doubles as the mask that removes them.
    value &= kRows[row].largest;
    if (value < kRows[row].smallest) break;

    *dst++ = static_cast<char16_t>(value);
    pos += length;
  }

  units = static_cast<std::size_t>(dst - out);
  return pos;
}

// A cut before a byte that is not a continuation byte splits no sequence the decoder
// accepts: one reaching over the cut would need that byte as a continuation, so the
// whole decode stops at its lead byte exactly as the piece ending at the cut does. When
// the bytes before at are all continuation bytes as far back as the longest sequence
// reaches, no sequence reaching over at can begin with a lead byte, so the decode stops
// before at in either way, and at itself is as good a cut.
std::size_t Utf8CutBefore(std::string_view bytes, std::size_t at) {
  const auto* in = reinterpret_cast<const unsigned char*>(bytes.data());
  for (std::size_t back = 0; back < kLongestSequence && back <= at; ++back) {
    if (!IsContinuation(in[at - back])) return at - back;
  }
  return at;
}

std::u16string DecodeUtf8(std::string_view bytes) {
  std::u16string out;
  DecodeUtf8Into(bytes, out);
  return out;
}

}  // namespace kx
