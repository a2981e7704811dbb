// The UTF-8 codec for texts that cross the host boundary (user agent, extra headers) and
// for locations read from documents. Every 16-bit unit is encoded by itself; decoding
// stops at the first invalid sequence.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kx {

// Each unit by itself in 1 to 3 bytes (surrogate halves separately); zero units vanish.
std::string EncodeUtf8(std::u16string_view text);

// Decodes until the end or the first invalid or overlong sequence; values above 0xFFFF
// keep their low 16 bits.
std::u16string DecodeUtf8(std::string_view bytes);

// Appends the decoded units to out and returns the number of bytes consumed, so that the
// reader can decode straight into its text buffer.
std::size_t DecodeUtf8Into(std::string_view bytes, std::u16string& out);

// The same into a buffer of at least bytes.size() units, which the caller need not
// have cleared; units is set to the number written.
std::size_t DecodeUtf8To(std::string_view bytes, char16_t* out, std::size_t& units);

// Where to cut bytes for a decode in pieces, at or before at (< bytes.size(), so that the
// byte there is known): decoding bytes[0, cut) and then the rest from cut on yields the
// same units, and stops at the same invalid sequence, as decoding them in one piece.
std::size_t Utf8CutBefore(std::string_view bytes, std::size_t at);

}  // namespace kx
