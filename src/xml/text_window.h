// The decoded text the reader runs over. A UTF-8 document is decoded a window at a time
// behind the reader rather than all at once: the units it reads were written a moment
// before and are still in cache, and the text of a large document never occupies twice
// its size in memory. A UTF-16 document is copied whole.
#pragma once

#include <cstddef>
#include <memory>

namespace kx {

// The units a window holds unless one construct needs more: large enough that moving the
// unread tail of a construct to the front is rare, small enough to stay in cache.
inline constexpr std::size_t kDefaultWindowUnits = 64 * 1024;

class TextWindow {
 public:
  explicit TextWindow(std::size_t windowUnits) : windowUnits_(windowUnits == 0 ? 1 : windowUnits) {}
  TextWindow(const TextWindow&) = delete;
  TextWindow& operator=(const TextWindow&) = delete;

  // Starts on a document whose bytes stay valid until the reading ends, and decodes the
  // first window.
  void Open(const char* bytes, std::size_t length);

  // The units decoded and not dropped; a zero unit follows them.
  char16_t* begin() const { return buffer_.get(); }
  char16_t* end() const { return buffer_.get() + units_; }
  // Whether end() is the end of the text rather than of the window.
  bool AtTextEnd() const { return atTextEnd_; }
  // How close to the end of the window a reader had better slide it before starting on
  // a construct, so that most constructs are read whole the first time.
  std::size_t SlideMargin() const { return windowUnits_ / 16; }

  // Drops the units before keep, moves the rest to the front and decodes at least one
  // more unit behind them (unless the text ends). The window grows while the kept units
  // fill half of it, and goes back to its size once they fit in half of that. Returns
  // the number of units dropped. Only before the end of the text.
  std::size_t Slide(const char16_t* keep);

 private:
  void OpenUtf16(const unsigned char* bytes, std::size_t length, bool bigEndian);
  bool DecodeMore();
  void Resize(std::size_t capacity);

  std::size_t windowUnits_;
  std::unique_ptr<char16_t[]> buffer_;
  std::size_t capacity_ = 0;  // units, the zero after them not counted
  std::size_t units_ = 0;
  const unsigned char* next_ = nullptr;  // the first byte not decoded
  const unsigned char* last_ = nullptr;  // the end of the bytes
  bool atTextEnd_ = true;
};

}  // namespace kx
