// Lookup in an element's attributes by key, and the comparisons of keys held in pieces.
#include "xml/xml_node.h"

#include <algorithm>
#include <cstring>

#include "base/units.h"

namespace kx {

// Equal stretches are skipped four units at a time with memcmp. A differing block only breaks out,
// and the unit loop then finds the first differing unit, so the order is by unsigned 16-bit value,
// not by byte. When one text is a prefix of the other, the shorter comes first: "ab" against "abc"
// returns -1.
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

// A single function-local empty string, so every unset name can point at the same address.
const std::u16string& NoText() {
  static const std::u16string empty;
  return empty;
}

namespace {

// Walks a split text piece by piece, handing out stretches of at most a given length.
class SplitCursor {
 public:
  // Skipping empty parts at the start and after each advance means AtEnd holds only once every
  // remaining part is empty.
  explicit SplitCursor(const SplitText& text) : text_(text), rest_(text.parts[0]) { SkipEmpty(); }
  bool AtEnd() const { return rest_.empty(); }
  std::u16string_view Rest() const { return rest_; }
  void Advance(std::size_t count) {
    rest_.remove_prefix(count);
    SkipEmpty();
  }

 private:
  void SkipEmpty() {
    while (rest_.empty() && part_ + 1 < text_.parts.size()) rest_ = text_.parts[++part_];
  }

  const SplitText& text_;
  std::size_t part_ = 0;
  std::u16string_view rest_;
};

}  // namespace

// Both sides advance by the shorter remaining stretch. With a = {"ab","c"} and b = {"abc"}, "ab"
// is compared with "ab", then "c" with "c", and both end, giving 0.
int CompareSplit(const SplitText& a, const SplitText& b) {
  SplitCursor left(a);
  SplitCursor right(b);
  while (!left.AtEnd() && !right.AtEnd()) {
    const std::size_t count = std::min(left.Rest().size(), right.Rest().size());
    const int order = CompareUnits(left.Rest().substr(0, count), right.Rest().substr(0, count));
    if (order != 0) return order;
    left.Advance(count);
    right.Advance(count);
  }
  // A text that runs out first while the other still has units orders first.
  return left.AtEnd() ? (right.AtEnd() ? 0 : -1) : 1;
}

bool SplitText::StartsWithAcrossParts(std::u16string_view prefix) const {
  if (prefix.size() > size()) return false;
  // Head of the same length is compared against the prefix wrapped as a one-part text, so it does
  // not matter how the parts split.
  return SameSplit(Head(prefix.size()), SplitText{{prefix, {}, {}}});
}

bool SplitText::EqualsAcrossParts(std::u16string_view text) const {
  return SameSplit(*this, SplitText{{text, {}, {}}});
}

// Consumed units are taken from the front parts, and the non-empty remainders are packed to the
// front. With {"ab","cd","e"} and count 3, the result is {"d","e",""}.
SplitText SplitText::TailAcrossParts(std::size_t count) const {
  SplitText tail;
  std::size_t out = 0;
  for (std::u16string_view part : parts) {
    const std::size_t skipped = std::min(count, part.size());
    count -= skipped;
    part.remove_prefix(skipped);
    if (!part.empty()) tail.parts[out++] = part;
  }
  return tail;
}

// Count drains part by part, so later parts come out empty. With {"ab","cd","e"} and count 3, the
// result is {"ab","c",""}.
SplitText SplitText::Head(std::size_t count) const {
  SplitText head;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    head.parts[i] = parts[i].substr(0, std::min(count, parts[i].size()));
    count -= head.parts[i].size();
  }
  return head;
}

std::u16string SplitText::Joined() const {
  std::u16string joined;
  joined.reserve(size());
  for (std::u16string_view part : parts) joined.append(part);
  return joined;
}

void XmlElement::CopyNames() {
  if (!namesCopied) {
    // The local name is a suffix of the qualified name, so its offset is the difference in sizes.
    const std::size_t localOffset = qualifiedName.size() - localName.size();
    names.assign(qualifiedName);
    qualifiedName = names;
    localName = qualifiedName.substr(localOffset);
    namesCopied = true;
  }
  // This runs even when the element's names were already copied; the map returns early on its own
  // flag.
  attributes.CopyNames(localName);
}

void AttributeMap::CopyNames(std::u16string_view elementLocal) {
  if (namesCopied_) return;
  // Only the slots in order hold attributes; the others held namespace declarations.
  std::size_t size = 0;
  for (std::uint32_t slot : order_) size += slots_[slot].qualifiedName.size();
  names_.clear();
  names_.reserve(size);  // no reallocation below, so the views made stay valid
  for (std::uint32_t slot : order_) {
    XmlAttribute& attribute = slots_[slot];
    const std::size_t localOffset =
        static_cast<std::size_t>(attribute.localName.data() - attribute.qualifiedName.data());
    const std::size_t at = names_.size();
    names_.append(attribute.qualifiedName);
    attribute.qualifiedName = std::u16string_view(names_.data() + at, attribute.qualifiedName.size());
    attribute.localName = attribute.qualifiedName.substr(localOffset);
    // The attribute keys' element part now views the element's copied local name.
    attribute.elementLocal = elementLocal;
  }
  namesCopied_ = true;
}

const XmlAttribute* AttributeMap::Find(std::u16string_view key) const { return Find(SplitText{{key, {}, {}}}); }

const std::u16string* AttributeMap::FindValue(std::u16string_view key) const {
  const XmlAttribute* attribute = Find(key);
  return attribute == nullptr ? nullptr : &attribute->value;
}

const XmlAttribute* AttributeMap::Find(std::u16string_view ns, std::u16string_view local,
                                       std::u16string_view name) const {
  // When there are no prefixed attributes, every key shares its element part. That part is checked
  // once, and the names are then compared directly, which needs no sort. If the part's length
  // differs from ns plus local, the three texts split the key differently, and the general search
  // decides.
  if (unprefixedOnly_ && !order_.empty()) {
    // Every key is one element part followed by a name. When that part has the length of
    // ns and local together, a key equals the three texts exactly when the part equals
    // ns and local and the name equals name.
    const XmlAttribute& first = slots_[order_.front()];
    const SplitText element{{first.elementNamespace, first.elementLocal, {}}};
    if (element.size() == ns.size() + local.size()) {
      if (!SameSplit(element, SplitText{{ns, local, {}}})) return nullptr;
      for (std::uint32_t slot : order_) {
        const XmlAttribute& attribute = slots_[slot];
        if (SameView(attribute.qualifiedName, name)) return &attribute;
      }
      return nullptr;
    }
  }
  return Find(SplitText{{ns, local, name}});
}

void AttributeMap::SortByKey() const {
  // This is const, but only the mutable order index changes.
  SortSlots(order_, [&](std::uint32_t a, std::uint32_t b) {
    return CompareSplit(slots_[a].KeyParts(), slots_[b].KeyParts()) < 0;
  });
  sorted_ = true;
}

const XmlAttribute* AttributeMap::Find(const SplitText& key) const {
  SortIfNeeded();
  // The searched value is only a placeholder; the lambda compares each slot's key with key.
  auto it = std::lower_bound(order_.begin(), order_.end(), 0,
                             [&](std::uint32_t slot, int) { return CompareSplit(slots_[slot].KeyParts(), key) < 0; });
  // lower_bound yields the first key not below key, so equality still has to be confirmed.
  if (it == order_.end() || !SameSplit(slots_[*it].KeyParts(), key)) return nullptr;
  return &slots_[*it];
}

const std::u16string* AttributeMap::FindValue(std::u16string_view ns, std::u16string_view local,
                                              std::u16string_view name) const {
  const XmlAttribute* attribute = Find(ns, local, name);
  return attribute == nullptr ? nullptr : &attribute->value;
}

}  // namespace kx
