// Lookup in an element's attributes by key.
#include "xml/xml_node.h"

#include <algorithm>

namespace kx {

const XmlAttribute* AttributeMap::Find(std::u16string_view key) const {
  auto it = std::lower_bound(order_.begin(), order_.end(), key,
                             [this](std::uint32_t slot, std::u16string_view k) { return slots_[slot].key < k; });
  if (it == order_.end() || slots_[*it].key != key) return nullptr;
  return &slots_[*it];
}

const std::u16string* AttributeMap::FindValue(std::u16string_view key) const {
  const XmlAttribute* attribute = Find(key);
  return attribute == nullptr ? nullptr : &attribute->value;
}

XmlAttribute& AttributeMap::Append() {
  if (used_ == slots_.size()) slots_.emplace_back();
  order_.push_back(static_cast<std::uint32_t>(used_));
  return slots_[used_++];
}

}  // namespace kx
