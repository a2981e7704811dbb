/*
 * Exercises a UTF-16 and UTF-8 pair that is lenient both ways. EncodeUtf8 writes each 16-bit unit
 * as its own sequence, so surrogate halves become separate three-byte sequences and zero units are
 * dropped. DecodeUtf8 and DecodeUtf8Into accept sequences of up to six bytes, keep the low 16 bits
 * of the value, and stop at the first invalid or truncated sequence. DecodeUtf8Into appends to its
 * output and returns the bytes it consumed.
 */
#include "base/utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace kx {
namespace {

TEST(EncodeUtf8Test, EncodesEachUnitByItself) {
  struct Case {
    const char* description;
    std::u16string text;
    std::string expected;
  };
  // U+1F600 is the pair D83D DE00; D83D is written ED A0 BD and DE00 is written ED B8 80, never as
  // the four-byte form F0 9F 98 80.
  const Case cases[] = {
      {"ASCII", u"abc", "abc"},
      {"largest one-byte value", u"\u007F", "\x7F"},
      {"smallest two-byte value", u"\u0080", "\xC2\x80"},
      {"two bytes", u"\u00E9", "\xC3\xA9"},
      {"largest two-byte value", u"\u07FF", "\xDF\xBF"},
      {"smallest three-byte value", u"\u0800", "\xE0\xA0\x80"},
      {"three bytes", u"\u20AC", "\xE2\x82\xAC"},
      {"largest unit", u"\uFFFF", "\xEF\xBF\xBF"},
      {"surrogate pair as two sequences", u"\U0001F600", "\xED\xA0\xBD\xED\xB8\x80"},
      {"lone surrogate", std::u16string(1, char16_t(0xDC00)), "\xED\xB0\x80"},
      {"zero units vanish", std::u16string(u"a\0b\0", 4), "ab"},
      {"empty", u"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.description);
    EXPECT_EQ(EncodeUtf8(c.text), c.expected);
  }
}

TEST(DecodeUtf8Test, DecodesUntilTheFirstInvalidSequence) {
  struct Case {
    const char* description;
    std::string bytes;
    std::u16string expected;
  };
  // clang-format off
  const Case cases[] = {
      {"ASCII", "abc", u"abc"},
      {"two and three bytes", "\xC3\xA9\xE2\x82\xAC", u"\u00E9\u20AC"},
      {"zero byte is a unit", std::string("a\0b", 3), std::u16string(u"a\0b", 3)},
      {"surrogate halves pass through", "\xED\xA0\xBD\xED\xB8\x80", u"\U0001F600"},
      {"four bytes keep the low 16 bits", "a\xF0\x9F\x98\x80", u"a\uF600"},
      {"five bytes keep the low 16 bits", "\xF8\x88\x80\x81\x81", u"A"},
      {"six bytes, largest value", "\xFD\xBF\xBF\xBF\xBF\xBF", u"\uFFFF"},
      {"stray continuation byte", "ab\x80" "cd", u"ab"},
      {"lead byte 0xFE", "a\xFE" "b", u"a"},
      {"lead byte 0xFF", "a\xFF" "b", u"a"},
      {"bad continuation byte", "a\xC3(b", u"a"},
      {"bad third byte", "a\xE2\x82(", u"a"},
      {"overlong two bytes", "a\xC0\x80" "b", u"a"},
      {"overlong three bytes", "a\xE0\x80\xAF", u"a"},
      {"overlong four bytes", "a\xF0\x8F\xBF\xBF", u"a"},
      {"truncated at the end", "ab\xE2\x82", u"ab"},
      {"empty", "", u""},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.description);
    // Five-byte example: F8 88 80 81 81 carry the value 0x200041, whose low 16 bits 0x0041 are
    // 'A'. Overlong forms, bytes FE and FF, and stray continuation bytes end the output in front
    // of them.
    EXPECT_EQ(DecodeUtf8(c.bytes), c.expected);
  }
}

TEST(DecodeUtf8Test, EveryUnitRoundTrips) {
  std::u16string all;
  // Starts at 1 because a zero unit vanishes on encoding and would break the equality.
  for (char32_t unit = 1; unit <= 0xFFFF; ++unit) all.push_back(static_cast<char16_t>(unit));
  EXPECT_EQ(DecodeUtf8(EncodeUtf8(all)), all);
}

TEST(DecodeUtf8IntoTest, AppendsAndReportsTheBytesConsumed) {
  std::u16string out = u"x";
  EXPECT_EQ(DecodeUtf8Into("\xC3\xA9z", out), 3u);
  EXPECT_EQ(out, u"x\u00E9z");

  // Decoding stops in front of the sequence that fails.
  EXPECT_EQ(DecodeUtf8Into("ok\xE2\x82", out), 2u);
  EXPECT_EQ(out, u"x\u00E9zok");

  // Empty input consumes nothing and leaves the output as it was.
  EXPECT_EQ(DecodeUtf8Into("", out), 0u);
  EXPECT_EQ(out, u"x\u00E9zok");
}

TEST(DecodeUtf8IntoTest, LongAsciiRunsMixedWithOtherSequences) {
  // Runs longer and shorter than a machine word, with the multi-byte sequences at every
  // offset, so that the fast ASCII path hands over correctly in each position.
  std::string bytes;
  std::u16string expected;
  // Run lengths 0 to 19 each precede a three-byte euro sign, and a 16-byte ASCII tail ends the
  // text.
  for (int run = 0; run < 20; ++run) {
    for (int i = 0; i < run; ++i) {
      bytes.push_back(static_cast<char>('a' + i));
      expected.push_back(static_cast<char16_t>(u'a' + i));
    }
    bytes += "\xE2\x82\xAC";
    expected.push_back(u'\u20AC');
  }
  bytes += "0123456789abcdef";
  expected += u"0123456789abcdef";

  std::u16string out;
  EXPECT_EQ(DecodeUtf8Into(bytes, out), bytes.size());
  EXPECT_EQ(out, expected);

  // An invalid byte deep inside a long ASCII text ends it there.
  const std::string cut = std::string(37, 'q') + "\x80" + std::string(40, 'q');
  std::u16string cutOut;
  // The stray byte 0x80 sits at offset 37, so exactly the 37 bytes before it are consumed and the
  // 40 after it are never read.
  EXPECT_EQ(DecodeUtf8Into(cut, cutOut), 37u);
  EXPECT_EQ(cutOut, std::u16string(37, u'q'));
}

}  // namespace
}  // namespace kx
