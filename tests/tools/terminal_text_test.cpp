// Escaping of document text for the terminal: what is escaped, how, and that the
// escaped text is unambiguous.
#include "terminal_text.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace kx::cli {
namespace {

TEST(TerminalTextTest, EscapesEveryCharacterATerminalActsOn) {
  struct Case {
    std::u16string text;
    std::string shown;
  };
  const Case cases[] = {
      {u"plain name", "plain name"},
      {u"a\nb\rc\td", "a\\nb\\rc\\td"},
      {u"\x1b[2J\a", "\\x1b[2J\\x07"},
      {std::u16string(u"a\0b", 3), "a\\x00b"},
      {u"\x7f\x80\x85\x9b\x9f", "\\x7f\\u0080\\u0085\\u009b\\u009f"},
      {u"\u2028\u2029", "\\u2028\\u2029"},
      {u"\u202a\u202b\u202c\u202d\u202e", "\\u202a\\u202b\\u202c\\u202d\\u202e"},
      {u"\u2066\u2067\u2068\u2069", "\\u2066\\u2067\\u2068\\u2069"},
      {u"\u200e\u200f\u061c", "\\u200e\\u200f\\u061c"},
      {u"back\\slash", "back\\\\slash"},
      // Characters next to the escaped ranges stay as they are.
      {u"\u00a0\u00e9\u2027\u202f\u2065\u206a", "\xC2\xA0\xC3\xA9\xE2\x80\xA7\xE2\x80\xAF\xE2\x81\xA5\xE2\x81\xAA"},
      {u"\U0001F600", "\xF0\x9F\x98\x80"},
      {u"\xD800x\xDC00", "\\ud800x\\udc00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    EXPECT_EQ(TerminalText(c.text), c.shown);
  }
}

TEST(TerminalTextTest, Utf8TextIsEscapedAlikeAndInvalidBytesShowAsHex) {
  struct Case {
    std::string text;
    std::string shown;
  };
  const Case cases[] = {
      {"file:///tmp/a\x1b[2J\n.wsdl", "file:///tmp/a\\x1b[2J\\n.wsdl"},
      {"\xC2\x85\xC2\x9B", "\\u0085\\u009b"},
      {"\xE2\x80\xAE"
       "abc",
       "\\u202eabc"},
      {"caf\xC3\xA9 \xF0\x9F\x98\x80", "caf\xC3\xA9 \xF0\x9F\x98\x80"},
      {"\x9B"
       "31m",
       "\\x9b31m"},                         // a raw C1 byte, no UTF-8
      {"\xC0\x8A", "\\xc0\\x8a"},           // overlong LF
      {"\xED\xA0\x80", "\\xed\\xa0\\x80"},  // encoded surrogate
      {"\xE2\x80", "\\xe2\\x80"},           // cut short
      {"a\\x1b", "a\\\\x1b"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    EXPECT_EQ(TerminalText(std::string_view(c.text)), c.shown);
  }
}

TEST(TerminalTextTest, DifferentTextsNeverLookAlike) {
  // Every text of up to three units from a set that mixes the escaped characters with
  // those an escape is made of: no two may be shown the same.
  const std::u16string units = u"\\x1bnu\x1b\n\u2028 ";
  std::vector<std::u16string> texts{u""};
  for (std::size_t begin = 0, length = 0; length < 3; ++length) {
    const std::size_t end = texts.size();
    for (std::size_t i = begin; i < end; ++i) {
      for (char16_t unit : units) texts.push_back(texts[i] + unit);
    }
    begin = end;
  }
  std::map<std::string, std::u16string> seen;
  for (const std::u16string& text : texts) {
    const auto [entry, added] = seen.emplace(TerminalText(text), text);
    EXPECT_TRUE(added) << entry->first;
  }
  const std::size_t n = units.size();
  EXPECT_EQ(seen.size(), 1 + n + n * n + n * n * n);
}

}  // namespace
}  // namespace kx::cli
