// Ordering keys: the text of a position and name, and the fields of a text.
#include "wsdl/ordering_key.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace kx {
namespace {

TEST(OrderingKeyTest, TextsAndFieldsCorrespond) {
  struct Case {
    std::size_t position;
    std::u16string_view name;
    std::u16string_view text;
  };
  const Case cases[] = {
      {0, u"a", u"z_a"},
      {1, u"a", u"zz_a"},
      {2, u"b", u"zzz_b"},
      {0, u"", u"z_"},
      // The name may begin with "z" or "_" and hold both: the first "_" ends the count.
      {0, u"z", u"z_z"},
      {1, u"_x", u"zz__x"},
      {0, u"a_b", u"z_a_b"},
      {3, u"zz_q", u"zzzz_zz_q"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text.begin(), c.text.end()));
    EXPECT_EQ((OrderingKey{c.position, c.name}.Text()), c.text);
    const std::optional<OrderingKey> parsed = OrderingKey::Parse(c.text);
    ASSERT_TRUE(parsed.has_value());
    EXPECT_EQ(*parsed, (OrderingKey{c.position, c.name}));
  }
}

TEST(OrderingKeyTest, OtherTextsAreNoKeys) {
  for (std::u16string_view text : {u"", u"a", u"_a", u"z", u"zzz", u"za_b", u"az_b", u"Z_a", u"plain"}) {
    SCOPED_TRACE(std::string(text.begin(), text.end()));
    EXPECT_FALSE(OrderingKey::Parse(text).has_value());
  }
}

TEST(OrderingKeyTest, ComposingReplacesTheText) {
  std::u16string text = u"left over and longer";
  OrderingKey{4, u"n"}.ComposeInto(text);
  EXPECT_EQ(text, u"zzzzz_n");
}

}  // namespace
}  // namespace kx
