// The answer parser on its own: fed in pieces, it ends a body at a Content-Length that
// is a plain number, leaves the end to the close otherwise, and ends a head-only answer
// with its header block.
#include "retrieval/http_response.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kx {
namespace {

using Progress = HttpResponseParser::Progress;

struct Fed {
  Progress last = Progress::More;
  std::size_t piecesTaken = 0;
};

// Feeds the pieces until the parser says the answer is complete or failed.
Fed FeedAll(HttpResponseParser& parser, const std::vector<std::string>& pieces) {
  Fed fed;
  for (const std::string& piece : pieces) {
    ++fed.piecesTaken;
    fed.last = parser.Feed(piece);
    if (fed.last != Progress::More) break;
  }
  return fed;
}

TEST(HttpResponseParserTest, EndsTheBodyWhereItsLengthSays) {
  struct Case {
    const char* description;
    std::vector<std::string> pieces;
    Progress progress;
    std::string body;
  };
  const std::string head = "HTTP/1.1 200 OK\r\n";
  const Case cases[] = {
      {"the length reached in the piece of the header block",
       {head + "Content-Length: 3\r\n\r\nabc"},
       Progress::Complete,
       "abc"},
      {"the length reached piece by piece",
       {head + "Content-Length: 4\r\n\r\nab", "c", "d", "never"},
       Progress::Complete,
       "abcd"},
      {"bytes beyond the length are not body", {head + "Content-Length: 2\r\n\r\nabcdef"}, Progress::Complete, "ab"},
      {"a zero length ends with the header block", {head + "Content-Length: 0\r\n\r\n"}, Progress::Complete, ""},
      {"blanks around the digits", {head + "Content-Length:  3 \r\n\r\nabc"}, Progress::Complete, "abc"},
      {"no length: the close ends it", {head + "\r\nabc", "def"}, Progress::More, "abcdef"},
      {"a length that is no number", {head + "Content-Length: 3x\r\n\r\nabcd"}, Progress::More, "abcd"},
      {"a negative length", {head + "Content-Length: -1\r\n\r\nab"}, Progress::More, "ab"},
      {"two lengths that differ",
       {head + "Content-Length: 2\r\nContent-Length: 3\r\n\r\nabcd"},
       Progress::More,
       "abcd"},
      {"two equal lengths", {head + "Content-Length: 2\r\nContent-Length: 2\r\n\r\nabcd"}, Progress::Complete, "ab"},
      {"a coded body", {head + "Content-Length: 2\r\nTransfer-Encoding: chunked\r\n\r\nabcd"}, Progress::More, "abcd"},
      {"HTTP/0.9 never ends before the close", {"<a/>\n", "<b/>"}, Progress::More, "<a/>\n<b/>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.description);
    HttpResponseParser parser(1000);
    EXPECT_EQ(FeedAll(parser, c.pieces).last, c.progress);
    EXPECT_EQ(parser.Response().body, c.body);
  }
}

TEST(HttpResponseParserTest, AHeadOnlyAnswerEndsWithItsHeaderBlock) {
  HttpResponseParser parser(0, /*headOnly=*/true);
  EXPECT_EQ(parser.Feed("HTTP/1.0 200 Connection established\r\nProxy-agent: x"), Progress::More);
  EXPECT_EQ(parser.Feed("\r\n\r\n"), Progress::Complete);
  EXPECT_EQ(parser.Response().StatusCode(), 200);
  EXPECT_EQ(parser.Response().headerLines, std::vector<std::string>{"Proxy-agent: x"});
}

TEST(HttpResponseParserTest, FindsFieldsByNameInAnyCase) {
  HttpResponseParser parser(100);
  parser.Feed("HTTP/1.0 301 Moved\r\nlocation: /a\r\nLocation: /b\r\nX:y\r\n\r\n");
  EXPECT_EQ(parser.Response().Field("LOCATION"), "/a");
  EXPECT_EQ(parser.Response().Field("X"), std::nullopt);  // no ": " after the name
  EXPECT_EQ(parser.Response().Field("Missing"), std::nullopt);
}

TEST(HttpResponseParserTest, ABodyBeyondItsLimitFailsEvenWithALength) {
  HttpResponseParser parser(4);
  EXPECT_EQ(parser.Feed("HTTP/1.0 200 OK\r\nContent-Length: 10\r\n\r\nabc"), Progress::More);
  EXPECT_EQ(parser.Feed("de"), Progress::Failed);
  EXPECT_EQ(parser.Error(), kErrorBodyTooLarge);
  EXPECT_EQ(parser.Feed("more"), Progress::Failed);
}

}  // namespace
}  // namespace kx
