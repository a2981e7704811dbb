// The records the reader builds for each start tag: the element with its attributes and
// in-scope prefixes. They live from the start tag until the end tag has been dispatched.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/units.h"
#include "xml/prefix_scope.h"

namespace kx {

// Orders texts unit by unit as unsigned 16-bit values, like the standard comparison,
// but skips equal stretches a machine word at a time: attribute keys share their long
// namespace prefix.
int CompareUnits(std::u16string_view a, std::u16string_view b);

// Unit comparisons for views that may be empty with no storage behind them (memcmp
// must not be handed a null pointer, even for no bytes).
inline bool SameView(std::u16string_view a, std::u16string_view b) {
  return a.size() == b.size() && (a.empty() || SameUnits(a, b));
}
inline bool ViewStartsWith(std::u16string_view text, std::u16string_view prefix) {
  return prefix.empty() || StartsWithUnits(text, prefix);
}

// One text held as up to three pieces read one after the other, such as an attribute
// key that is never written out. Comparisons take the pieces as their concatenation, so
// how a text is split never changes an answer. The usual cases (a prefix within the
// first piece, pieces of equal lengths) are settled inline.
struct SplitText;
int CompareSplit(const SplitText& a, const SplitText& b);

struct SplitText {
  std::array<std::u16string_view, 3> parts;

  std::size_t size() const { return parts[0].size() + parts[1].size() + parts[2].size(); }
  bool StartsWith(std::u16string_view prefix) const {
    if (prefix.size() <= parts[0].size()) return ViewStartsWith(parts[0], prefix);
    return StartsWithAcrossParts(prefix);
  }
  bool Equals(std::u16string_view text) const {
    if (parts[1].empty() && parts[2].empty()) return SameView(parts[0], text);
    return EqualsAcrossParts(text);
  }
  // The text without its first count units (at most size()).
  SplitText Tail(std::size_t count) const {
    if (count < parts[0].size()) return {{parts[0].substr(count), parts[1], parts[2]}};
    if (count == parts[0].size()) return {{parts[1], parts[2], std::u16string_view()}};
    return TailAcrossParts(count);
  }
  // The first count units (at most size()).
  SplitText Head(std::size_t count) const;
  std::u16string Joined() const;

 private:
  bool StartsWithAcrossParts(std::u16string_view prefix) const;
  bool EqualsAcrossParts(std::u16string_view text) const;
  SplitText TailAcrossParts(std::size_t count) const;
};

// Whether two split texts are the same text.
inline bool SameSplit(const SplitText& a, const SplitText& b) {
  if (a.size() != b.size()) return false;
  if (a.parts[0].size() == b.parts[0].size() && a.parts[1].size() == b.parts[1].size()) {
    return SameView(a.parts[0], b.parts[0]) && SameView(a.parts[1], b.parts[1]) && SameView(a.parts[2], b.parts[2]);
  }
  return CompareSplit(a, b) == 0;
}

// The empty text every unset name and namespace points at.
const std::u16string& NoText();

// One attribute of the start tag being reported. The names are views into the
// reader's decoded text (or the record's copy of them, once the reader has moved past
// that text) and the namespace URI one into the prefix scope that binds it; all stay
// valid while the element's record does.
struct XmlAttribute {
  std::u16string_view namespaceUri;  // empty when unprefixed
  std::u16string_view localName;
  std::u16string_view qualifiedName;  // exactly as written, prefix and colon included
  std::u16string value;               // after reference replacement
  bool prefixed = false;
  // For an unprefixed attribute: its element's namespace URI and local name, which
  // begin its key and are the same for every unprefixed attribute of the element.
  std::u16string_view elementNamespace;
  std::u16string_view elementLocal;
  // How many colons the name holds, 2 standing for more than one: the reader notes them
  // as it scans the name, and localName is then the part after the first one.
  std::uint8_t colons = 0;

  // The attribute key once namespace processing is done: namespace URI and local name
  // when prefixed, else the element's namespace URI and local name followed by the
  // attribute's name. It is never materialised while reading.
  SplitText KeyParts() const {
    if (prefixed) return {{namespaceUri, localName, std::u16string_view()}};
    return {{elementNamespace, elementLocal, qualifiedName}};
  }
  std::u16string Key() const { return KeyParts().Joined(); }
};

// Orders attribute slots stably. Start tags hold a handful of attributes, where an
// insertion sort beats the general sort and needs no buffer; long lists take the latter.
template <class Less>
void SortSlots(std::vector<std::uint32_t>& order, Less less) {
  constexpr std::size_t kInsertionSortLimit = 16;
  if (order.size() > kInsertionSortLimit) {
    std::stable_sort(order.begin(), order.end(), less);
    return;
  }
  for (std::size_t i = 1; i < order.size(); ++i) {
    const std::uint32_t slot = order[i];
    std::size_t j = i;
    for (; j > 0 && less(slot, order[j - 1]); --j) order[j] = order[j - 1];
    order[j] = slot;
  }
}

// An element's attributes ordered by key, compared unit by unit. The records sit in
// reusable slots and an index gives their order, so an element costs no allocation per
// attribute once the reader has warmed up. The reader leaves a short list in document
// order; it is put in key order when first iterated or searched by key, and lookups that
// do not depend on the order (InAnyOrder) never pay for the sort.
class AttributeMap {
 public:
  class const_iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = XmlAttribute;
    using difference_type = std::ptrdiff_t;
    using pointer = const XmlAttribute*;
    using reference = const XmlAttribute&;

    const_iterator() = default;
    const_iterator(const AttributeMap* map, std::size_t index) : map_(map), index_(index) {}
    reference operator*() const { return map_->slots_[map_->order_[index_]]; }
    pointer operator->() const { return &**this; }
    const_iterator& operator++() {
      ++index_;
      return *this;
    }
    const_iterator operator++(int) {
      auto copy = *this;
      ++index_;
      return copy;
    }
    friend bool operator==(const const_iterator& a, const const_iterator& b) { return a.index_ == b.index_; }

   private:
    const AttributeMap* map_ = nullptr;
    std::size_t index_ = 0;
  };

  // The attribute under the key, or null.
  const XmlAttribute* Find(std::u16string_view key) const;
  // The value of the attribute under the key, or null.
  const std::u16string* FindValue(std::u16string_view key) const;
  // The same for the key made of three texts written together (namespace URI, element
  // local name, attribute name), without building the key.
  const XmlAttribute* Find(std::u16string_view ns, std::u16string_view local, std::u16string_view name) const;
  const std::u16string* FindValue(std::u16string_view ns, std::u16string_view local, std::u16string_view name) const;

  const_iterator begin() const {
    SortIfNeeded();
    return {this, 0};
  }
  const_iterator end() const { return {this, order_.size()}; }

  // The attributes in an order that is not promised, for a caller whose answer does not
  // depend on it.
  struct AnyOrder {
    const AttributeMap* map;
    const_iterator begin() const { return {map, 0}; }
    const_iterator end() const { return {map, map->order_.size()}; }
  };
  AnyOrder InAnyOrder() const { return {this}; }
  std::size_t size() const { return order_.size(); }
  bool empty() const { return order_.empty(); }

 private:
  friend class XmlParser;
  friend struct XmlElement;

  void Clear() {
    used_ = 0;
    order_.clear();
    unprefixedOnly_ = false;
    namesCopied_ = false;
    sorted_ = true;
  }
  // Puts the attributes in key order, if they are not already.
  void SortIfNeeded() const {
    if (!sorted_) SortByKey();
  }
  void SortByKey() const;
  // Copies the attribute names into the map, before the text they are views into goes;
  // elementLocal is the element's local name, copied already.
  void CopyNames(std::u16string_view elementLocal);
  // A fresh slot at the end of document order; its value keeps its old capacity.
  XmlAttribute& Append() {
    if (used_ == slots_.size()) slots_.emplace_back();
    order_.push_back(static_cast<std::uint32_t>(used_));
    return slots_[used_++];
  }
  const XmlAttribute* Find(const SplitText& key) const;

  std::vector<XmlAttribute> slots_;
  std::size_t used_ = 0;
  // Slot indices, in key order once sorted_ (else in document order). Sorting does not
  // change the contents, so a const map may do it.
  mutable std::vector<std::uint32_t> order_;
  mutable bool sorted_ = true;
  // Set once namespace processing found no prefixed attribute: every key is then the
  // same element part followed by the attribute's name.
  bool unprefixedOnly_ = false;
  std::u16string names_;  // the names of the slots in use, once copied
  bool namesCopied_ = false;
};

// The record of one open element, reused for every element at its depth. Its names are
// views into the reader's decoded text, or into the record's copy of them once the
// reader has moved past that text.
struct XmlElement {
  std::u16string_view qualifiedName;  // exactly as written, prefix and colon included
  std::u16string_view localName;      // the part of qualifiedName after the colon, if any
  bool prefixed = false;
  const std::u16string* namespaceUri = &NoText();  // owned by the scope that binds it
  std::u16string text;                             // character data directly inside, in document order
  AttributeMap attributes;
  // The bindings in scope: this element's own scope when it declares prefixes, else the
  // one of the nearest ancestor that does (or the empty scope).
  const PrefixScope* prefixes = nullptr;
  PrefixScope ownPrefixes;    // the parent's scope with this element's declarations on top
  std::uint64_t scopeId = 0;  // the same for every element sharing these bindings
  const std::u16string* defaultNamespaceUri = &NoText();
  std::u16string names;      // the copy of the element's names, once made
  bool namesCopied = false;  // whether the names are views into that copy

  // Copies the names of the element and its attributes into the record, before the text
  // they are views into goes.
  void CopyNames();
};

}  // namespace kx
