// The records the reader builds for each start tag: the element with its attributes and
// in-scope prefixes. They live from the start tag until the end tag has been dispatched.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kx {

// Prefix → namespace URI; the empty prefix stands for the default namespace.
using PrefixMap = std::map<std::u16string, std::u16string>;

struct XmlNode {
  std::u16string namespaceUri;
  std::u16string localName;
  std::u16string qualifiedName;  // exactly as written, prefix and colon included
};

struct XmlAttribute : XmlNode {
  // For an unprefixed attribute, copies of its element's local name and namespace URI.
  std::u16string ownerLocalName;
  std::u16string ownerNamespaceUri;
  std::u16string value;  // after reference replacement
  std::u16string key;    // the attribute key once namespace processing is done
};

// An element's attributes ordered by key, compared unit by unit. While the start tag is
// read the key is the qualified name; namespace processing re-keys the attributes. Held
// in one vector so that an element costs no allocation per attribute once warmed up.
class AttributeMap {
 public:
  using const_iterator = std::vector<XmlAttribute>::const_iterator;

  // The attribute under the key, or null.
  const XmlAttribute* Find(std::u16string_view key) const;
  // The value under the key, or null.
  const std::u16string* FindValue(std::u16string_view key) const;

  const_iterator begin() const { return attributes_.begin(); }
  const_iterator end() const { return attributes_.begin() + count_; }
  std::size_t size() const { return count_; }
  bool empty() const { return count_ == 0; }

  // Reader side. Slots are reused across elements so their strings keep their capacity.
  void Clear() { count_ = 0; }
  XmlAttribute& Append();
  void RemoveAt(std::size_t index);
  XmlAttribute& At(std::size_t index) { return attributes_[index]; }
  // Sorts by key; false when two attributes share a key.
  bool SortByKey();

 private:
  std::vector<XmlAttribute> attributes_;
  std::size_t count_ = 0;
};

struct XmlElement : XmlNode {
  std::u16string text;  // character data directly inside, in document order
  AttributeMap attributes;
  // Shared with the parent until this element declares a prefix of its own.
  std::shared_ptr<const PrefixMap> prefixes;
  std::u16string defaultNamespaceUri;

  void Reset();
};

}  // namespace kx
