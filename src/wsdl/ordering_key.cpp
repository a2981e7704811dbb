/*
 * Composes a key's text from its position and name, and parses such text back into the two fields.
 */
#include "wsdl/ordering_key.h"

namespace kx {

std::u16string OrderingKey::Text() const {
  std::u16string text;
  ComposeInto(text);
  return text;
}

void OrderingKey::ComposeInto(std::u16string& text) const {
  text.assign(position + 1, u'z');
  text.push_back(u'_');
  text.append(name);
}

std::optional<OrderingKey> OrderingKey::Parse(std::u16string_view text) {
  const std::size_t separator = text.find_first_not_of(u'z');
  // "zz_b": separator is 2, so position 1 and name "b".
  if (separator == 0 || separator == std::u16string_view::npos || text[separator] != u'_') return std::nullopt;
  return OrderingKey{separator - 1, text.substr(separator + 1)};
}

}  // namespace kx
