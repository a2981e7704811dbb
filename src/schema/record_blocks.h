// The records of one kind that a record has many of (the member elements of a model
// group), kept in place in blocks of growing size: n records cost about 2 log2(n)
// allocations instead of n, the teardown frees as few blocks, and a record never moves,
// since the reader holds the address of the one being read.
#pragma once

#include <cstddef>
#include <iterator>
#include <memory>
#include <new>
#include <stdexcept>

namespace kx {

template <class Record>
class RecordBlocks {
  struct Block {
    Block* next = nullptr;
    std::size_t capacity = 0;
    std::size_t used = 0;
    Record* Records() { return reinterpret_cast<Record*>(reinterpret_cast<std::byte*>(this) + kHeaderBytes); }
  };
  // The records follow the header, aligned as the allocation is.
  static constexpr std::size_t kHeaderBytes = (sizeof(Block) + alignof(Record) - 1) / alignof(Record) * alignof(Record);
  static_assert(alignof(Record) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__);
  // Capacities 2, 2, 4, 4, 8, 8, ...: a long sequence allocates rarely, and at most
  // about a third of the slots of a list stand empty (a plain doubling leaves up to half).
  static constexpr std::size_t kFirstBlockRecords = 2;

 public:
  class const_iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = Record*;
    using difference_type = std::ptrdiff_t;
    using pointer = Record* const*;
    using reference = Record*;

    const_iterator() = default;
    explicit const_iterator(Block* block) : block_(block) {}
    Record* operator*() const { return block_->Records() + index_; }
    const_iterator& operator++() {
      ++index_;
      // A block left empty by a record whose making failed is passed over.
      while (block_ != nullptr && index_ == block_->used) {
        block_ = block_->next;
        index_ = 0;
      }
      return *this;
    }
    const_iterator operator++(int) {
      const_iterator copy = *this;
      ++*this;
      return copy;
    }
    friend bool operator==(const const_iterator&, const const_iterator&) = default;

   private:
    Block* block_ = nullptr;
    std::size_t index_ = 0;
  };

  RecordBlocks() = default;
  ~RecordBlocks() {
    for (Block* block = first_; block != nullptr;) {
      Block* next = block->next;
      std::destroy_n(block->Records(), block->used);
      ::operator delete(block);
      block = next;
    }
  }
  RecordBlocks(const RecordBlocks&) = delete;
  RecordBlocks& operator=(const RecordBlocks&) = delete;

  // A default-made record at the end; a failed allocation leaves as std::bad_alloc and
  // changes nothing. Default-initialised rather than value-initialised: records give
  // every member its first value themselves, and zeroing the whole record before its
  // constructor runs would be wasted on every member element read.
  Record* Emplace() {
    if (last_ == nullptr || last_->used == last_->capacity) AddBlock();
    Record* record = ::new (static_cast<void*>(last_->Records() + last_->used)) Record;
    ++last_->used;
    ++size_;
    return record;
  }

  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  const_iterator begin() const { return const_iterator(size_ == 0 ? nullptr : first_); }
  const_iterator end() const { return const_iterator(); }
  Record* operator[](std::size_t index) const {
    Block* block = first_;
    while (index >= block->used) {
      index -= block->used;
      block = block->next;
    }
    return block->Records() + index;
  }
  Record* at(std::size_t index) const {
    if (index >= size_) throw std::out_of_range("RecordBlocks::at");
    return (*this)[index];
  }

 private:
  void AddBlock() {
    const std::size_t capacity = kFirstBlockRecords << (blockCount_ / 2);
    void* memory = ::operator new(kHeaderBytes + capacity * sizeof(Record));
    Block* block = ::new (memory) Block{nullptr, capacity, 0};
    (last_ == nullptr ? first_ : last_->next) = block;
    last_ = block;
    ++blockCount_;
  }

  Block* first_ = nullptr;
  Block* last_ = nullptr;
  std::size_t size_ = 0;
  std::size_t blockCount_ = 0;
};

}  // namespace kx
