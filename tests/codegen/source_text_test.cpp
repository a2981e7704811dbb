// The source-text builder: document text escaped and quoted for the host's literals,
// lines ended and indented by block, and the string variables made of both.
#include "codegen/source_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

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

// Keeps every piece it is given, and where each text ended.
class PieceSink final : public TextSink {
 public:
  void Lines(std::u16string_view lines) override { pieces.emplace_back(lines); }
  void EndText() override { ends.push_back(pieces.size()); }

  std::vector<std::u16string> pieces;
  std::vector<std::size_t> ends;  // the number of pieces given when each text ended
};

// The same lines written twice: into a builder that keeps them, and into one that drains
// them to a sink. Many lines, long and short, so that the builder drains many times.
void WriteSampleLines(SourceText& text, const SourceText& prototypes) {
  text.Line(u"type variables");
  {
    const SourceText::IndentedBlock block(text);
    for (int i = 0; i < 3000; ++i) {
      text.StringVariable(u"__v" + std::u16string(static_cast<std::size_t>(i % 97), u'x'), u"\u00e9\"");
    }
  }
  text.Lines(prototypes);
  text.LastLine(u"end prototypes");
}

TEST(SourceTextTest, DrainingHandsOverWholeLinesThatMakeTheSameText) {
  SourceText prototypes;
  for (int i = 0; i < 2000; ++i)
    prototypes.Line(u"function long f", std::u16string(static_cast<std::size_t>(i % 50), u'y'), u" ()");
  SourceText kept;
  WriteSampleLines(kept, prototypes);
  const std::u16string whole = kept.Take();

  PieceSink sink;
  SourceText drained;
  drained.DrainTo(&sink);
  WriteSampleLines(drained, prototypes);
  drained.Drain();
  EXPECT_TRUE(drained.View().empty());

  // Several pieces, each ending a line but the last, which ends the text.
  ASSERT_GT(sink.pieces.size(), 4u);
  std::u16string joined;
  for (std::size_t i = 0; i < sink.pieces.size(); ++i) {
    ASSERT_FALSE(sink.pieces[i].empty());
    if (i + 1 < sink.pieces.size()) {
      EXPECT_EQ(sink.pieces[i].back(), u'\n') << "piece " << i;
    }
    joined += sink.pieces[i];
  }
  EXPECT_TRUE(joined == whole);
  // The prototypes went over as they were, after the lines before them.
  EXPECT_NE(std::find(sink.pieces.begin(), sink.pieces.end(), prototypes.View()), sink.pieces.end());
}

TEST(SourceTextTest, WithoutASinkNothingDrains) {
  SourceText text;
  text.Line(u"a");
  text.Drain();
  EXPECT_EQ(U8(text.View()), "a\n");
  PieceSink sink;
  text.DrainTo(&sink);
  text.DrainTo(nullptr);
  text.Line(u"b");
  EXPECT_TRUE(sink.pieces.empty());
  EXPECT_EQ(U8(text.Take()), "a\nb\n");
}

}  // namespace
}  // namespace kx::codegen
