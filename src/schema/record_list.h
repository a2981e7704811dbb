// The owned child records of one kind that a record may have: wildcards, nested groups,
// attributes, inline types. Most records have none of most kinds, and records come by
// the ten thousand, so an empty list costs one pointer and nothing on the heap.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

namespace kx {

template <class Record>
class RecordList {
 public:
  using Items = std::vector<std::unique_ptr<Record>>;
  using const_iterator = typename Items::const_iterator;

  const_iterator begin() const { return Stored().begin(); }
  const_iterator end() const { return Stored().end(); }
  bool empty() const { return items_ == nullptr || items_->empty(); }
  std::size_t size() const { return items_ == nullptr ? 0 : items_->size(); }
  const std::unique_ptr<Record>& front() const { return Stored().front(); }
  const std::unique_ptr<Record>& operator[](std::size_t index) const { return Stored()[index]; }
  const std::unique_ptr<Record>& at(std::size_t index) const { return Stored().at(index); }

  // Takes the record at the end; the list's first element allocates the list, and a
  // failed allocation leaves as std::bad_alloc with the record freed.
  Record* Append(std::unique_ptr<Record> record) {
    if (items_ == nullptr) items_ = std::make_unique<Items>();
    return items_->emplace_back(std::move(record)).get();
  }

 private:
  const Items& Stored() const {
    static const Items kNone;
    return items_ == nullptr ? kNone : *items_;
  }

  std::unique_ptr<Items> items_;
};

}  // namespace kx
