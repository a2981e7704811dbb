// The bytes of a file as read. A std::string would set every byte it is resized to before
// the read overwrites it, a pass over a whole document for nothing; this buffer hands out
// room that only the read writes.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <memory>
#include <string_view>

namespace kx::platform {

class ByteBuffer {
 public:
  ByteBuffer() = default;
  ByteBuffer(ByteBuffer&& other) noexcept { Swap(other); }
  ByteBuffer& operator=(ByteBuffer&& other) noexcept {
    ByteBuffer taken(std::move(other));
    Swap(taken);
    return *this;
  }
  ByteBuffer(const ByteBuffer&) = delete;
  ByteBuffer& operator=(const ByteBuffer&) = delete;

  // Never null, even with nothing held, as readers of the bytes may hand the address to
  // functions that take no null pointer even for no bytes.
  const char* data() const { return data_ != nullptr ? data_.get() : ""; }
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  std::string_view View() const { return {data(), size_}; }

  // Adds count bytes after those held, left for the caller to write, and returns where
  // they start. Throws std::bad_alloc when the room cannot be had.
  char* Extend(std::size_t count) {
    if (count > capacity_ - size_) Reserve(std::max(size_ + count, capacity_ * 2));
    char* at = data_.get() + size_;
    size_ += count;
    return at;
  }
  void Append(const char* bytes, std::size_t count) {
    if (count > 0) std::memcpy(Extend(count), bytes, count);
  }
  // Keeps the first size bytes (at most size()).
  void Truncate(std::size_t size) { size_ = std::min(size, size_); }
  // Makes room for capacity bytes in all, so that appending up to there moves nothing.
  void Reserve(std::size_t capacity) {
    if (capacity <= capacity_) return;
    std::unique_ptr<char[]> grown(new char[capacity]);
    if (size_ > 0) std::memcpy(grown.get(), data_.get(), size_);
    data_ = std::move(grown);
    capacity_ = capacity;
  }

 private:
  void Swap(ByteBuffer& other) noexcept {
    std::swap(data_, other.data_);
    std::swap(size_, other.size_);
    std::swap(capacity_, other.capacity_);
  }

  std::unique_ptr<char[]> data_;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
};

}  // namespace kx::platform
