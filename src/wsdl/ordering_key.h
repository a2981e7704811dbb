// The ordering key of a message part. Parts are listed in the order they were entered,
// and the listing names each one by a key that sorts in that order: as text, "z" repeated
// position + 1 times, "_", then the part name ("z_a", "zz_b", ...). The text grows with
// the position, so a message keeps the two fields and composes the text only where it
// is shown; a key given as text is parsed back into them.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace kx {

struct OrderingKey {
  std::size_t position = 0;  // zero-based, in entry order
  std::u16string_view name;  // the part name

  // The key as text.
  std::u16string Text() const;
  // Writes the text over `text`.
  void ComposeInto(std::u16string& text) const;
  // The fields of a key text: one or more "z", "_", then the name, which views the text.
  // Empty for any other text; a name may itself hold "z" and "_".
  static std::optional<OrderingKey> Parse(std::u16string_view text);
};

inline bool operator==(const OrderingKey& a, const OrderingKey& b) {
  return a.position == b.position && a.name == b.name;
}

}  // namespace kx
