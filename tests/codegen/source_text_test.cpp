// The source-text builder: document text escaped and quoted for the host's literals,
// lines ended and indented by block, and the string variables made of both.
#include "codegen/source_text.h"

#include <gtest/gtest.h>

#include <string>

#include "base/utf8.h"

namespace kx::codegen {
namespace {

std::string U8(std::u16string_view text) { return EncodeUtf8(text); }

TEST(SourceTextTest, EscapeLiteralTextKeepsDocumentTextInsideTheLiteral) {
  struct Case {
    const char* label;
    std::u16string text;
    std::u16string expected;
  };
  const Case cases[] = {
      {"plain URI", u"http://example.org/a?b=c", u"http://example.org/a?b=c"},
      {"escape character and quote", u"a~b\"c", u"a~~b~\"c"},
      {"a quote that would end the literal", u"\" + Run(\"x\") + \"", u"~\" + Run(~\"x~\") + ~\""},
      {"line breaks and tab", u"one\r\ntwo\tthree\n", u"one~r~ntwo~tthree~n"},
      {"other control units stay", u"a\u0001b", u"a\u0001b"},
      {"single quotes stay", u"it's", u"it's"},
      {"empty", u"", u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(U8(EscapeLiteralText(c.text)), U8(c.expected));
  }
}

TEST(SourceTextTest, LiteralQuotesWhatItEscapesPieceByPiece) {
  struct Case {
    const char* label;
    Literal literal;
    std::u16string expected;
  };
  const Case cases[] = {
      {"empty", Literal(), u"\"\""},
      {"document text", Literal(u"say \"hi\"~\r\n"), u"\"say ~\"hi~\"~~~r~n\""},
      {"appended pieces", Literal(u"a\"").Append(u"\tb").Append(u""), u"\"a~\"~tb\""},
      // In single quotes the quote is escaped too, after the escapes of the text, so
      // that the '~' in front of it is not doubled.
      {"single-quoted value", Literal(u"v=").AppendSingleQuoted(u"it's \"x\""), u"\"v='it~'s ~\"x~\"'\""},
      {"single-quoted empty value", Literal().AppendSingleQuoted(u""), u"\"''\""},
      {"single-quoted escape character", Literal().AppendSingleQuoted(u"~'"), u"\"'~~~''\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(U8(c.literal.Quoted()), U8(c.expected));
  }
}

TEST(SourceTextTest, LinesAreEndedAndIndentedByBlock) {
  SourceText text;
  text.Line(u"type variables");
  {
    const SourceText::IndentedBlock block(text);
    text.StringVariable(u"endpoint", u"http://h/\"x\"");
    text.BlankLine();
    {
      const SourceText::IndentedBlock inner(text);
      text.Line(u"a", std::u16string(u"b"), std::u16string_view(u"c"), Literal(u"\n"));
    }
    text.StringVariable(u"__x", Literal(u"kind=").AppendSingleQuoted(u"'"));
  }
  text.Line(u"end variables");
  text.LastLine(u"end ", u"prototypes");
  EXPECT_EQ(U8(text.Take()),
            "type variables\n"
            "   string endpoint = \"http://h/~\"x~\"\"\n"
            "\n"
            "      abc\"~n\"\n"
            "   string __x = \"kind='~''\"\n"
            "end variables\n"
            "end prototypes");
  EXPECT_EQ(U8(text.Take()), "");
}

}  // namespace
}  // namespace kx::codegen
