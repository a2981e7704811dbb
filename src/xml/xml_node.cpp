// Lookup in an element's attributes by key.
#include "xml/xml_node.h"

#include <algorithm>
#include <cstring>

#include "base/units.h"

namespace kx {

int CompareUnits(std::u16string_view a, std::u16string_view b) {
  const std::size_t common = std::min(a.size(), b.size());
  std::size_t i = 0;
  for (; i + 4 <= common; i += 4) {
    if (std::memcmp(a.data() + i, b.data() + i, 4 * sizeof(char16_t)) != 0) break;
  }
  for (; i < common; ++i) {
    if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
  }
  return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

const XmlAttribute* AttributeMap::Find(std::u16string_view key) const {
  auto it = std::lower_bound(order_.begin(), order_.end(), key, [this](std::uint32_t slot, std::u16string_view k) {
    return CompareUnits(slots_[slot].key, k) < 0;
  });
  if (it == order_.end() || slots_[*it].key != key) return nullptr;
  return &slots_[*it];
}

const std::u16string* AttributeMap::FindValue(std::u16string_view key) const {
  const XmlAttribute* attribute = Find(key);
  return attribute == nullptr ? nullptr : &attribute->value;
}

namespace {

// Compares a key with the concatenation of three parts, unit by unit.
int CompareWithParts(std::u16string_view key, std::u16string_view a, std::u16string_view b, std::u16string_view c) {
  for (std::u16string_view part : {a, b, c}) {
    const std::u16string_view head = key.substr(0, std::min(key.size(), part.size()));
    const int order = CompareUnits(head, part);
    if (order != 0) return order;
    key.remove_prefix(head.size());
  }
  return key.empty() ? 0 : 1;
}

}  // namespace

const XmlAttribute* AttributeMap::Find(std::u16string_view ns, std::u16string_view local,
                                       std::u16string_view name) const {
  if (unprefixedOnly_ && !order_.empty()) {
    // Every key is one element part followed by a name. When that part has the length of
    // ns and local together, a key equals the three texts exactly when the part equals
    // ns and local and the name equals name.
    const XmlAttribute& first = slots_[order_.front()];
    const std::u16string_view element = std::u16string_view(first.key).substr(0, first.elementKeyLength);
    if (element.size() == ns.size() + local.size()) {
      if (!StartsWithUnits(element, ns) || !SameUnits(element.substr(ns.size()), local)) return nullptr;
      for (std::uint32_t slot : order_) {
        const XmlAttribute& attribute = slots_[slot];
        if (SameUnits(std::u16string_view(attribute.key).substr(attribute.elementKeyLength), name)) return &attribute;
      }
      return nullptr;
    }
  }
  auto it = std::lower_bound(order_.begin(), order_.end(), 0, [&](std::uint32_t slot, int) {
    return CompareWithParts(slots_[slot].key, ns, local, name) < 0;
  });
  if (it == order_.end() || CompareWithParts(slots_[*it].key, ns, local, name) != 0) return nullptr;
  return &slots_[*it];
}

const std::u16string* AttributeMap::FindValue(std::u16string_view ns, std::u16string_view local,
                                              std::u16string_view name) const {
  const XmlAttribute* attribute = Find(ns, local, name);
  return attribute == nullptr ? nullptr : &attribute->value;
}

XmlAttribute& AttributeMap::Append() {
  if (used_ == slots_.size()) slots_.emplace_back();
  order_.push_back(static_cast<std::uint32_t>(used_));
  return slots_[used_++];
}

}  // namespace kx
