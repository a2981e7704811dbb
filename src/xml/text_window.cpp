// Decoding in pieces that join into exactly the text a decode of the whole document
// gives: UTF-8 is cut only where Utf8CutBefore allows, the text ends at the first zero
// byte or invalid sequence, and a CR that is the very last unit reads as the end.
#include "xml/text_window.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "base/utf8.h"

namespace kx {

void TextWindow::Open(const char* bytes, std::size_t length) {
  const auto* b = reinterpret_cast<const unsigned char*>(bytes);
  const bool littleEndian = length >= 2 && b[0] == 0xFF && b[1] == 0xFE;
  const bool bigEndian = length >= 2 && b[0] == 0xFE && b[1] == 0xFF;
  if (littleEndian || bigEndian) {
    OpenUtf16(b, length, bigEndian);
    return;
  }
  const std::size_t skip = length >= 3 && b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF ? 3 : 0;
  next_ = b + skip;
  last_ = b + length;
  atTextEnd_ = false;
  units_ = 0;
  // A small document gets a window of its size: never more units than bytes.
  const std::size_t capacity = std::max<std::size_t>(1, std::min(windowUnits_, length - skip));
  if (capacity_ != capacity || buffer_ == nullptr) {
    buffer_.reset();
    buffer_.reset(new char16_t[capacity + 1]);
    capacity_ = capacity;
  }
  while (!DecodeMore()) Resize(capacity_ * 2);
}

// The units after the byte-order mark; copied rather than aliased so that an odd buffer
// address cannot make the reads misaligned.
void TextWindow::OpenUtf16(const unsigned char* bytes, std::size_t length, bool bigEndian) {
  units_ = length / 2 - 1;
  buffer_.reset();
  buffer_.reset(new char16_t[units_ + 1]);
  capacity_ = units_;
  std::memcpy(buffer_.get(), bytes + 2, units_ * 2);
  if (bigEndian) {
    for (std::size_t i = 0; i < units_; ++i) {
      const char16_t unit = buffer_[i];
      buffer_[i] = static_cast<char16_t>((unit >> 8) | (unit << 8));
    }
  }
  // A zero unit is the end of the text wherever it stands.
  units_ = static_cast<std::size_t>(std::find(buffer_.get(), buffer_.get() + units_, char16_t(0)) - buffer_.get());
  if (units_ > 0 && buffer_[units_ - 1] == u'\r') --units_;
  buffer_[units_] = 0;
  next_ = last_ = nullptr;
  atTextEnd_ = true;
}

std::size_t TextWindow::Slide(const char16_t* keep) {
  const std::size_t dropped = static_cast<std::size_t>(keep - buffer_.get());
  units_ -= dropped;
  std::memmove(buffer_.get(), keep, units_ * sizeof(char16_t));
  if (capacity_ > windowUnits_ && units_ * 2 <= windowUnits_) {
    // The construct that needed more is behind: back to the window's size.
    Resize(windowUnits_);
  } else if (capacity_ - units_ < (capacity_ + 1) / 2) {
    Resize(std::max(capacity_, units_) * 2);
  }
  while (!DecodeMore()) Resize(capacity_ * 2);
  return dropped;
}

// Decodes as many bytes as the free part of the window holds units, cut between whole
// sequences. CRs decoded last are left for the next piece: only at the end of the text
// may it be dropped, and the reader must see the LF of a CR LF in the same window.
// False when nothing could be decoded into the room left.
bool TextWindow::DecodeMore() {
  const std::size_t room = capacity_ - units_;
  const std::size_t left = static_cast<std::size_t>(last_ - next_);
  std::size_t take = std::min(room, left);
  bool textEnds = take == left;
  // In UTF-8 a zero byte can only be the character 0, which ends the text.
  if (const void* zero = std::memchr(next_, 0, take)) {
    take = static_cast<std::size_t>(static_cast<const unsigned char*>(zero) - next_);
    textEnds = true;
  }
  const std::string_view bytes(reinterpret_cast<const char*>(next_), textEnds ? take : left);
  if (!textEnds) take = Utf8CutBefore(bytes, take);
  char16_t* out = buffer_.get() + units_;
  std::size_t units = 0;
  const std::size_t used = DecodeUtf8To(bytes.substr(0, take), out, units);
  // Stopping short of the cut is an invalid sequence, which ends the text.
  if (used < take) textEnds = true;
  const unsigned char* stop = next_ + used;
  while (!textEnds && units > 0 && out[units - 1] == u'\r') {
    --units;
    do --stop;
    while ((*stop & 0xC0) == 0x80);  // back to the lead byte of the CR's sequence
  }
  next_ = stop;
  units_ += units;
  if (textEnds) {
    atTextEnd_ = true;
    if (units_ > 0 && buffer_[units_ - 1] == u'\r') --units_;
  }
  buffer_[units_] = 0;
  return units > 0 || textEnds;
}

void TextWindow::Resize(std::size_t capacity) {
  std::unique_ptr<char16_t[]> resized(new char16_t[capacity + 1]);
  std::memcpy(resized.get(), buffer_.get(), (units_ + 1) * sizeof(char16_t));
  buffer_ = std::move(resized);
  capacity_ = capacity;
}

}  // namespace kx
