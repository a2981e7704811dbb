/*
 * Checks that EncodeBase64 gives standard padded Base64. The RFC vectors cover inputs of each
 * length modulo 3, and so each padding form. Further cases reach '+' and '/', all-zero and all-one
 * bits, and non-ASCII bytes, and a long input shows the output stays on one line.
 */
#include "base/base64.h"

#include <gtest/gtest.h>

#include <string>

namespace kx {
namespace {

TEST(Base64Test, EncodesTheStandardTestVectors) {
  struct Case {
    std::string bytes;
    const char* expected;
  };
  // The test vectors of RFC 4648, section 10.
  const Case cases[] = {
      {"", ""},
      {"f", "Zg=="},
      {"fo", "Zm8="},
      {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="},
      {"fooba", "Zm9vYmE="},
      {"foobar", "Zm9vYmFy"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    EXPECT_EQ(EncodeBase64(c.bytes), c.expected);
  }
}

TEST(Base64Test, UsesTheStandardAlphabetForEveryBitPattern) {
  struct Case {
    const char* description;
    std::string bytes;
    const char* expected;
  };
  // Bytes FB FF BF are the bits 111110 111111 111110 111111, so the sextets 62, 63, 62, 63 map to
  // '+/+/'.
  const Case cases[] = {
      {"the last two letters of the alphabet", std::string("\xFB\xFF\xBF", 3), "+/+/"},
      {"zero bytes", std::string(3, '\0'), "AAAA"},
      {"all bits set", std::string(2, '\xFF'), "//8="},
      {"user name and empty password", "name:", "bmFtZTo="},
      {"user name and password", "Aladdin:open sesame", "QWgmTVQrizupeAZnTFYvy4DjXS=="},
      {"non-ASCII bytes", "\xC3\xA9", "w6k="},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.description);
    EXPECT_EQ(EncodeBase64(c.bytes), c.expected);
  }
}

TEST(Base64Test, NeverBreaksLongText) {
  const std::string encoded = EncodeBase64(std::string(300, 'x'));
  // 300 bytes make 100 groups of three, each written as 4 characters, so exactly 400 with no
  // padding; any inserted line break would also change this size.
  EXPECT_EQ(encoded.size(), 400u);
  EXPECT_EQ(encoded.find_first_of("\r\n"), std::string::npos);
}

}  // namespace
}  // namespace kx
