// Where the reader says a document stops being well-formed and what it expected there:
// line, column in characters and the description, over a table of broken documents;
// columns past a slide of a small window; and where a handler's exception left the parse.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "xml/event_recorder.h"
#include "xml/xml_reader.h"
#include "xml/xml_syntax_error.h"

namespace kx {
namespace {

// A broken document is judged by these three fields. The defaulted operator== compares all of
// them, so a row fails when any one differs.
struct Position {
  std::uint32_t line;
  std::uint32_t column;
  std::string description;

  bool operator==(const Position&) const = default;
};

// GoogleTest finds this PrintTo by argument lookup, so a mismatch prints as "line L, column C:
// text".
void PrintTo(const Position& position, std::ostream* out) {
  *out << "line " << position.line << ", column " << position.column << ": " << position.description;
}

Position ErrorPosition(const std::string& bytes, std::size_t windowUnits = kDefaultWindowUnits) {
  // Only error events are recorded, so the check in the catch sees nothing but the fatal report.
  test::EventRecorder recorder(test::EventRecorder::kErrors);
  XmlReader reader(windowUnits);
  try {
    reader.Parse(bytes.data(), bytes.size(), &recorder);
  } catch (const XmlSyntaxError& error) {
    // The handler hears of the same line.
    EXPECT_EQ(recorder.events, std::vector<std::string>{"fatal " + std::to_string(error.line)});
    return {error.line, error.column, error.Description()};
  }
  // Reached only when Parse returned normally.
  ADD_FAILURE() << "the document read";
  return {};
}

TEST(SyntaxErrorPositionTest, TellsLineColumnAndWhatWasExpected) {
  struct Case {
    const char* description;
    std::string document;
    Position expected;
  };
  // Columns count characters from 1. A CR LF pair ends one line, and a tab or a character outside
  // the BMP counts once. In "<a>\t<b\tc\t=>" the '>' after '=' is character 11. In "<a>😀é&x;" the
  // '&' is character 6, though the emoji takes four bytes. An error at the end of the text points
  // one past its last character: "<a b='x" has 7 characters, so the column is 8.
  const Case cases[] = {
      {"empty document", "", {1, 1, "the document has no root element"}},
      {"only white space and a comment", "\n  <!-- c -->\n", {3, 1, "the document has no root element"}},
      {"text instead of the root", "<?xml version='1.0'?>\nhello", {2, 1, "expected '<' and the root element"}},
      {"unclosed start tag", "<a>\n  <b x='1'", {2, 11, "the document ends inside a start tag: expected '>'"}},
      {"junk after an attribute value",
       "<a>\n  <b x='1' \"y\">",
       {2, 12, "expected '>', '/>' or another attribute after the attribute value"}},
      {"junk in a tag without attributes", "<a !>", {1, 4, "expected '>' or '/>' to end the start tag"}},
      {"slash not followed by '>'", "<a/ >", {1, 4, "expected '>' after '/' in the start tag"}},
      {"attribute without a value", "<a b>", {1, 5, "expected '=' after the attribute name"}},
      {"attribute value without quotes", "<a b=1>", {1, 6, "expected an attribute value in quotes after '='"}},
      {"'<' in an attribute value",
       "<a b='x<y'/>",
       {1, 8, "'<' is not allowed in an attribute value: expected its closing quote"}},
      {"attribute value never closed",
       "<a b='x",
       {1, 8, "the document ends inside an attribute value: expected its closing quote"}},
      {"duplicate attribute", "<a\n  b='1' c='2' b='3'/>", {2, 15, "attribute 'b' appears twice in the start tag"}},
      {"same key through two prefixes",
       "<a xmlns:p='u' xmlns:q='u' p:x='1' q:x='2'/>",
       {1, 36, "attributes 'p:x' and 'q:x' have the same namespace and local name"}},
      {"unbound element prefix", "<r>\n <p:b/></r>", {2, 3, "namespace prefix 'p' of element 'p:b' is not declared"}},
      {"unbound attribute prefix", "<r q:x='1'/>", {1, 4, "namespace prefix 'q' of attribute 'q:x' is not declared"}},
      {"mismatched end tag",
       "<definitions>\n  <message name='m'>\n</definitions>",
       {3, 1, "end tag 'definitions' does not match start tag 'message' opened at line 2"}},
      {"unclosed element",
       "<a>\n<b>\ntext",
       {3, 5, "the document ends inside element 'b' opened at line 2: expected its end tag"}},
      {"end tag without a name", "<a></ >", {1, 6, "expected an element name after '</'"}},
      {"end tag not closed", "<a></a x>", {1, 8, "expected '>' to end the end tag"}},
      {"no name after '<'", "<a>< b/></a>", {1, 5, "expected an element name after '<'"}},
      {"undefined entity", "<a>x &nbsp; y</a>", {1, 6, "undefined entity '&nbsp;'"}},
      {"entity without ';'", "<a>&amp </a>", {1, 8, "expected ';' after the entity name"}},
      {"'&' alone", "<a>& </a>", {1, 5, "expected an entity name or '#' after '&'"}},
      {"character reference without digits", "<a>&#;</a>", {1, 6, "expected digits in the character reference"}},
      {"character reference not ended", "<a>&#x41 </a>", {1, 9, "expected ';' to end the character reference"}},
      {"bad digit in a character reference", "<a b='&#12a;'/>", {1, 11, "expected ';' to end the character reference"}},
      {"unterminated comment", "<a><!-- never\nclosed", {2, 7, "the document ends inside a comment: expected '-->'"}},
      {"'--' inside a comment", "<a><!-- a -- b --></a>", {1, 13, "'--' inside a comment: expected '>' after it"}},
      {"unterminated CDATA", "<a><![CDATA[x]]", {1, 16, "the document ends inside a CDATA section: expected ']]>'"}},
      {"control character in CDATA",
       std::string("<a><![CDATA[x\x01y]]></a>"),
       {1, 14, "a control character is not allowed in a CDATA section"}},
      {"unterminated processing instruction",
       "<a><?pi data",
       {1, 13, "the document ends inside a processing instruction: expected '?>'"}},
      {"unterminated DOCTYPE",
       "<!DOCTYPE a [",
       {1, 14, "the document ends inside the DOCTYPE declaration: expected '>'"}},
      {"']]>' in text", "<a>x]]>y</a>", {1, 5, "']]>' is not allowed in character data"}},
      {"a processing instruction without a target",
       "<a>\n <? x></a>",
       {2, 2, "expected a comment, a CDATA section, a processing instruction or an element after '<'"}},
      {"CR LF counted once", "<a>\r\n\r\n<b x></a>", {3, 5, "expected '=' after the attribute name"}},
      {"a line end where '>' was expected puts the error on the next line",
       "<a/\n>",
       {2, 1, "expected '>' after '/' in the start tag"}},
      {"a tab counts as one character",
       "<a>\t<b\tc\t=></a>",
       {1, 11, "expected an attribute value in quotes after '='"}},
      {"a character outside the BMP counts once",
       "<a>\xF0\x9F\x98\x80\xC3\xA9&x;</a>",
       {1, 6, "undefined entity '&x;'"}},
      {"names in UTF-8",
       "<\xC3\xA9t\xC3\xA9></x>",
       {1, 6, "end tag 'x' does not match start tag '\xC3\xA9t\xC3\xA9' opened at line 1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.description);
    EXPECT_EQ(ErrorPosition(c.document), c.expected);
  }
}

// One start tag more than kMaxElementDepth, none of them closed. The error sits at the '<' of the
// tag past the limit, not at the text's end. Each "<a>" is three characters, so with a limit d,
// tag d+1 starts at column 3d+1 (7 for d = 2).
TEST(SyntaxErrorPositionTest, TooDeepNestingNamesTheLimit) {
  std::string document;
  // i runs from 0 through kMaxElementDepth, giving kMaxElementDepth + 1 tags.
  for (std::size_t i = 0; i <= kMaxElementDepth; ++i) document += "<a>";
  const Position position = ErrorPosition(document);
  EXPECT_EQ(position, (Position{1, static_cast<std::uint32_t>(kMaxElementDepth * 3 + 1),
                                "elements nested more than " + std::to_string(kMaxElementDepth) + " deep"}));
}

// A line much longer than the window: the columns the slides dropped still count, and a
// small window gives the same answers as the default one.
TEST(SyntaxErrorPositionTest, ColumnsCountTheTextThatSlidesDropped) {
  // 64 UTF-16 units is far less than one line of 200 items, so the window slides many times before
  // the error.
  constexpr std::size_t kWindow = 64;
  std::string items;
  // Each item's text is é (two bytes, one unit) and 😀 (four bytes, two units, one character), so
  // bytes, units and characters all differ.
  for (int i = 0; i < 200; ++i) items += "<i v='" + std::to_string(i) + "'>\xC3\xA9\xF0\x9F\x98\x80</i>";
  struct Case {
    const char* description;
    std::string document;
    Position expected;
  };
  // The third row's column is fixed: in "  <b c></r>" the '>' standing where '=' was expected is
  // character 7.
  const Case cases[] = {
      {"one long line", "<r>" + items + "<b c></r>", {1, 0, "expected '=' after the attribute name"}},
      {"a long line after a short one", "<r>\n" + items + "&bad;</r>", {2, 0, "undefined entity '&bad;'"}},
      {"a short line after a long one",
       "<r>" + items + "\n  <b c></r>",
       {2, 7, "expected '=' after the attribute name"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.description);
    Position expected = c.expected;
    // Zero marks a row whose column is counted below from the document itself.
    if (expected.column == 0) {
      // The characters before the error on its line: every item holds two characters
      // of text, one of them outside the BMP.
      const std::size_t lineStart = c.document.rfind('\n', c.document.size() - 1);
      const std::string line = c.document.substr(lineStart == std::string::npos ? 0 : lineStart + 1);
      // An entity error points at the '&'. The attribute error points 4 past the '<' of "<b c>",
      // at its '>'.
      const std::size_t errorAt =
          expected.description.find("entity") != std::string::npos ? line.find("&bad;") : line.find("<b c>") + 4;
      std::uint32_t characters = 0;
      for (std::size_t i = 0; i < errorAt; ++i) {
        // Counts each byte that is not a UTF-8 continuation byte (10xxxxxx), which is one per
        // character. For é, C3 A9: C3 counts, and A9 & 0xC0 is 0x80, so it does not.
        if ((static_cast<unsigned char>(line[i]) & 0xC0) != 0x80) ++characters;
      }
      // Columns start at 1, so the column is one past the characters before the error.
      expected.column = characters + 1;
    }
    // The small window and the default must agree, so text the slides dropped still counts toward
    // the column.
    EXPECT_EQ(ErrorPosition(c.document, kWindow), expected);
    EXPECT_EQ(ErrorPosition(c.document), expected);
  }
}

// A handler that throws at the start or the end of the element named "bad".
class ThrowingHandler : public test::EventRecorder {
 public:
  // Zero is passed as the recorder's kinds. The test reads only the thrown exception and
  // HandlerFailure.
  explicit ThrowingHandler(bool atEnd) : EventRecorder(0), atEnd_(atEnd) {}
  void StartElement(const std::u16string&, std::u16string_view local, std::u16string_view,
                    const AttributeMap&) override {
    // Matches the local name, so "p:bad" triggers it. A runtime_error is kept apart from the
    // reader's own XmlSyntaxError.
    if (!atEnd_ && local == u"bad") throw std::runtime_error("start");
  }
  void EndElement(const std::u16string&, std::u16string_view local, std::u16string_view) override {
    if (atEnd_ && local == u"bad") throw std::runtime_error("end");
  }

 private:
  // false makes StartElement throw; true makes EndElement throw.
  bool atEnd_;
};

TEST(SyntaxErrorPositionTest, NotesWhereAHandlerFailedAndLetsItsExceptionPass) {
  struct Case {
    const char* description;
    std::string document;
    bool atEnd;
    std::uint32_t line;
    std::uint32_t column;
  };
  const Case cases[] = {
      {"at the start tag", "<r xmlns:p='u'>\n  <x/>\n  <p:bad\n    a='1'>text</p:bad></r>", false, 3, 3},
      {"at the end tag", "<r xmlns:p='u'>\n  <x/>\n  <p:bad\n    a='1'>text\n   </p:bad></r>", true, 5, 4},
      {"at an empty element's tag", "<r xmlns:p='u'>\n  <x/> <p:bad/></r>", true, 2, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.description);
    ThrowingHandler handler(c.atEnd);
    // The 16-unit window is smaller than each document, so the noted position must survive slides.
    XmlReader reader(16);
    EXPECT_THROW(reader.Parse(c.document.data(), c.document.size(), &handler), std::runtime_error);
    EXPECT_EQ(reader.HandlerFailure().line, c.line);
    EXPECT_EQ(reader.HandlerFailure().column, c.column);
    // The element is named with its prefix.
    EXPECT_EQ(reader.HandlerFailure().element, u"p:bad");
  }
  // A fresh reader parsing with no handler notes no failure, so HandlerFailure().line stays 0.
  XmlReader reader;
  const std::string fine = "<r/>";
  reader.Parse(fine.data(), fine.size(), nullptr);
  EXPECT_EQ(reader.HandlerFailure().line, 0u);
}

}  // namespace
}  // namespace kx
