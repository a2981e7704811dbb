// The records the reader builds for each start tag: the element with its attributes and
// in-scope prefixes. They live from the start tag until the end tag has been dispatched.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "xml/prefix_scope.h"

namespace kx {

// Orders texts unit by unit as unsigned 16-bit values, like the standard comparison,
// but skips equal stretches a machine word at a time: attribute keys share their long
// namespace prefix.
int CompareUnits(std::u16string_view a, std::u16string_view b);

struct XmlNode {
  std::u16string namespaceUri;
  std::u16string localName;
  std::u16string qualifiedName;  // exactly as written, prefix and colon included
};

struct XmlAttribute : XmlNode {
  // For an unprefixed attribute, whose key is its element's namespace URI and local name
  // followed by its own name: the length of that leading part, the same for every
  // unprefixed attribute of the element. Lookups compare it once per element.
  bool prefixed = false;
  std::uint32_t elementKeyLength = 0;
  std::u16string value;  // after reference replacement
  std::u16string key;    // the attribute key once namespace processing is done
};

// An element's attributes ordered by key, compared unit by unit. While the start tag is
// read the key is the qualified name; namespace processing re-keys the attributes. The
// records sit in reusable slots and an index gives their order, so an element costs no
// allocation per attribute once the reader has warmed up.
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

  const_iterator begin() const { return {this, 0}; }
  const_iterator end() const { return {this, order_.size()}; }
  std::size_t size() const { return order_.size(); }
  bool empty() const { return order_.empty(); }

 private:
  friend class XmlParser;

  void Clear() {
    used_ = 0;
    order_.clear();
    unprefixedOnly_ = false;
  }
  // A fresh slot at the end of document order; its strings keep their old capacity.
  XmlAttribute& Append();

  std::vector<XmlAttribute> slots_;
  std::size_t used_ = 0;
  std::vector<std::uint32_t> order_;  // slot indices in key order
  // Set once namespace processing found no prefixed attribute: every key is then the
  // same element part followed by the attribute's name.
  bool unprefixedOnly_ = false;
};

struct XmlElement : XmlNode {
  std::u16string text;  // character data directly inside, in document order
  AttributeMap attributes;
  // The parent's scope, with a link of its own when this element declares prefixes.
  PrefixScope prefixes;
  std::uint64_t scopeId = 0;  // the same for every element sharing these bindings
  std::u16string defaultNamespaceUri;
};

}  // namespace kx
