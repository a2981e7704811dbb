/*
 * Pins the UTF-16 character classes. Per-unit tables fix the answers for letters, digits, hex
 * digits, white space and controls, and for the name-character tests. A sweep over all 65536 units
 * checks how the classes relate to each other. Further cases cover the ASCII-only digit value. A
 * snapshot of every class is compared between two C locales to show that setlocale does not change
 * any answer.
 */
#include "xml/char_class.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>
#include <vector>

namespace kx {
namespace {

// Holds one flag per classifier so that a case can state all five answers at once, and ClassesOf
// fills it.
struct Classes {
  bool letter;
  bool digit;
  bool hexDigit;
  bool space;
  bool control;
};

Classes ClassesOf(char16_t c) { return {IsLetter(c), IsDigit(c), IsHexDigit(c), IsSpace(c), IsControl(c)}; }

// The table shows that letters cover several scripts and the titlecase, modifier and other-letter
// kinds. Digits are decimal digits only, so superscripts and Roman numerals are not. Hex digits
// are ASCII only. White space includes the Unicode separators and U+0085. Tab, line feed, vertical
// tab, carriage return and next line are both space and control. Format characters, surrogates,
// private use and noncharacters belong to no class.
TEST(CharClassTest, ClassifiesRepresentativeUnits) {
  struct Case {
    const char* description;
    char16_t unit;
    Classes expected;  // letter, digit, hex digit, space, control
  };
  const Case cases[] = {
      {"ASCII capital letter", u'Q', {true, false, false, false, false}},
      {"ASCII small letter", u'z', {true, false, false, false, false}},
      {"letter that is a hex digit", u'f', {true, false, true, false, false}},
      {"capital hex letter", u'A', {true, false, true, false, false}},
      {"ASCII digit", u'7', {false, true, true, false, false}},
      {"underscore", u'_', {false, false, false, false, false}},
      {"colon", u':', {false, false, false, false, false}},
      {"Latin small e acute", u'\u00E9', {true, false, false, false, false}},
      {"Cyrillic capital zhe", u'\u0416', {true, false, false, false, false}},
      {"Greek capital omega", u'\u03A9', {true, false, false, false, false}},
      {"CJK ideograph", u'\u4E2D', {true, false, false, false, false}},
      {"Hangul syllable", u'\uAC00', {true, false, false, false, false}},
      {"titlecase letter", u'\u01C5', {true, false, false, false, false}},
      {"modifier letter", u'\u02B0', {true, false, false, false, false}},
      {"feminine ordinal (Lo)", u'\u00AA', {true, false, false, false, false}},
      {"Arabic-Indic digit one", u'\u0661', {false, true, false, false, false}},
      {"Devanagari digit zero", u'\u0966', {false, true, false, false, false}},
      {"fullwidth digit zero is no hex digit", u'\uFF10', {false, true, false, false, false}},
      {"fullwidth capital A is no hex digit", u'\uFF21', {true, false, false, false, false}},
      {"superscript two (No)", u'\u00B2', {false, false, false, false, false}},
      {"Roman numeral one (Nl)", u'\u2160', {false, false, false, false, false}},
      {"combining grave accent", u'\u0300', {false, false, false, false, false}},
      {"space", u' ', {false, false, false, true, false}},
      {"tab", u'\t', {false, false, false, true, true}},
      {"line feed", u'\n', {false, false, false, true, true}},
      {"vertical tab", u'\v', {false, false, false, true, true}},
      {"carriage return", u'\r', {false, false, false, true, true}},
      {"next line", u'\u0085', {false, false, false, true, true}},
      {"no-break space", u'\u00A0', {false, false, false, true, false}},
      {"ogham space mark", u'\u1680', {false, false, false, true, false}},
      {"line separator", u'\u2028', {false, false, false, true, false}},
      {"paragraph separator", u'\u2029', {false, false, false, true, false}},
      {"ideographic space", u'\u3000', {false, false, false, true, false}},
      {"zero width space (Cf)", u'\u200B', {false, false, false, false, false}},
      {"byte order mark (Cf)", u'\uFEFF', {false, false, false, false, false}},
      {"zero unit", u'\0', {false, false, false, false, true}},
      {"start of heading", u'\u0001', {false, false, false, false, true}},
      {"file separator", u'\u001C', {false, false, false, false, true}},
      {"delete", u'\u007F', {false, false, false, false, true}},
      {"last C1 control", u'\u009F', {false, false, false, false, true}},
      {"soft hyphen (Cf)", u'\u00AD', {false, false, false, false, false}},
      {"high surrogate", char16_t(0xD800), {false, false, false, false, false}},
      {"low surrogate", char16_t(0xDFFF), {false, false, false, false, false}},
      {"private use", u'\uE000', {false, false, false, false, false}},
      {"noncharacter", u'\uFFFF', {false, false, false, false, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.description);
    const Classes actual = ClassesOf(c.unit);
    EXPECT_EQ(actual.letter, c.expected.letter);
    EXPECT_EQ(actual.digit, c.expected.digit);
    EXPECT_EQ(actual.hexDigit, c.expected.hexDigit);
    EXPECT_EQ(actual.space, c.expected.space);
    EXPECT_EQ(actual.control, c.expected.control);
  }
}

// Combining marks of the Mn and Mc kinds and the extenders count as name marks, but an enclosing
// mark (Me) does not. Name characters add letters, digits, dot, hyphen and underscore, and leave
// out the colon.
TEST(CharClassTest, NameCharactersOfXmlNamesWithoutColons) {
  struct Case {
    const char* description;
    char16_t unit;
    bool mark;
    bool nameChar;
  };
  const Case cases[] = {
      {"letter", u'Q', false, true},
      {"digit", u'7', false, true},
      {"dot", u'.', false, true},
      {"hyphen", u'-', false, true},
      {"underscore", u'_', false, true},
      {"letter of another script", u'\u0416', false, true},
      {"digit of another script", u'\u0661', false, true},
      {"combining grave accent (Mn)", u'\u0300', true, true},
      {"Devanagari vowel sign aa (Mc)", u'\u093E', true, true},
      {"combining mark for symbols (Mn)", u'\u20D0', true, true},
      {"middle dot extender", u'\u00B7', true, true},
      {"Greek ano teleia extender", u'\u0387', true, true},
      {"ideographic iteration mark", u'\u3005', true, true},
      {"katakana prolonged sound mark", u'\u30FC', true, true},
      {"enclosing circle (Me)", u'\u20DD', false, false},
      {"colon", u':', false, false},
      {"blank", u' ', false, false},
      {"semicolon", u';', false, false},
      {"tilde", u'~', false, false},
      {"double quote", u'"', false, false},
      {"line feed", u'\n', false, false},
      {"no-break space", u'\u00A0', false, false},
      {"zero width space (Cf)", u'\u200B', false, false},
      {"superscript two (No)", u'\u00B2', false, false},
      {"high surrogate", char16_t(0xD800), false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.description);
    EXPECT_EQ(IsNameMark(c.unit), c.mark);
    EXPECT_EQ(IsNcNameChar(c.unit), c.nameChar);
  }
}

TEST(CharClassTest, ClassesHoldOverTheWholeRange) {
  int hexDigits = 0;
  // The counter is char32_t because a char16_t counter would wrap from 0xFFFF to 0 and the loop
  // would never end.
  for (char32_t u = 0; u <= 0xFFFF; ++u) {
    const auto c = static_cast<char16_t>(u);
    SCOPED_TRACE(static_cast<unsigned>(u));
    if (IsLetter(c)) {
      EXPECT_FALSE(IsDigit(c) || IsSpace(c) || IsControl(c));
    }
    if (IsDigit(c)) {
      EXPECT_FALSE(IsSpace(c) || IsControl(c));
    }
    // Every hex digit must lie below 0x80 and also be a digit or a letter, so the fullwidth forms
    // are excluded.
    if (IsHexDigit(c)) {
      ++hexDigits;
      EXPECT_LT(u, 0x80u);
      EXPECT_TRUE(IsDigit(c) || IsLetter(c));
    }
    if (u >= 0xD800 && u <= 0xDFFF) {
      EXPECT_FALSE(IsLetter(c) || IsDigit(c) || IsHexDigit(c) || IsSpace(c) || IsControl(c) || IsNameMark(c));
    }
    // A name character is never white space or a control.
    if (IsNcNameChar(c)) {
      EXPECT_FALSE(IsSpace(c) || IsControl(c));
    }
    // The C0 and C1 blocks are exactly the controls.
    EXPECT_EQ(IsControl(c), u < 0x20 || (u >= 0x7F && u <= 0x9F));
  }
  // The 22 hex digits are the ten digits, a to f and A to F.
  EXPECT_EQ(hexDigits, 22);
}

// The function gives the value of an ASCII digit in the base, or -1. For example, 'a' in base 10
// gives -1 because its value 10 is not below the base. Unit 0x0135 gives -1, which shows that the
// whole unit is tested and not its low byte.
TEST(CharClassTest, AsciiDigitValue) {
  struct Case {
    const char* description;
    char16_t unit;
    int base;
    int expected;
  };
  const Case cases[] = {
      {"zero in base 10", u'0', 10, 0},
      {"nine in base 10", u'9', 10, 9},
      {"nine in base 16", u'9', 16, 9},
      {"small a in base 16", u'a', 16, 10},
      {"small f in base 16", u'f', 16, 15},
      {"capital F in base 16", u'F', 16, 15},
      {"small a in base 10", u'a', 10, -1},
      {"small g in base 16", u'g', 16, -1},
      {"capital G in base 16", u'G', 16, -1},
      {"x is no digit", u'x', 16, -1},
      {"Arabic-Indic digit one", u'\u0661', 10, -1},
      {"fullwidth digit one", u'\uFF11', 16, -1},
      {"fullwidth small a", u'\uFF41', 16, -1},
      {"unit whose low byte is '5'", char16_t(0x0135), 10, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.description);
    EXPECT_EQ(AsciiDigitValue(c.unit, c.base), c.expected);
  }
}

// Packs the five flags of each unit into bits 0 to 4 (letter 1, digit 2, hex 4, space 8, control
// 16), so one vector comparison covers every class of every unit. For example, '7' packs to 2|4 =
// 6.
std::vector<unsigned> SnapshotAllClasses() {
  std::vector<unsigned> snapshot;
  snapshot.reserve(0x10000);
  for (char32_t u = 0; u <= 0xFFFF; ++u) {
    const Classes k = ClassesOf(static_cast<char16_t>(u));
    snapshot.push_back(k.letter | k.digit << 1 | k.hexDigit << 2 | k.space << 3 | k.control << 4);
  }
  return snapshot;
}

TEST(CharClassTest, AnswersDoNotDependOnTheLocale) {
  // The name is copied into a string because a later setlocale call may overwrite the text that
  // the returned pointer refers to.
  const std::string saved = std::setlocale(LC_ALL, nullptr);
  ASSERT_NE(std::setlocale(LC_ALL, "C"), nullptr);
  const std::vector<unsigned> inC = SnapshotAllClasses();
  // The test tries C.UTF-8 first and then the locale named by the environment. Only if neither can
  // be set does it restore the saved locale and skip.
  if (std::setlocale(LC_ALL, "C.UTF-8") == nullptr && std::setlocale(LC_ALL, "") == nullptr) {
    std::setlocale(LC_ALL, saved.c_str());
    GTEST_SKIP() << "no second locale available";
  }
  const std::vector<unsigned> inOther = SnapshotAllClasses();
  std::setlocale(LC_ALL, saved.c_str());
  EXPECT_EQ(inC, inOther);
  // The "C" locale of the runtime knows no letters or spaces beyond ASCII; ours do.
  EXPECT_EQ(inC[0x0416] & 1u, 1u);
  // 8 is the space bit of the packing, as 1 is the letter bit in the line above.
  EXPECT_EQ(inC[0x3000] & 8u, 8u);
}

}  // namespace
}  // namespace kx
