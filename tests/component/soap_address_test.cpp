// Splitting a port's address location into host, path and port number.
#include "component/soap_address.h"

#include <gtest/gtest.h>

#include <string>

namespace kx {
namespace {

TEST(SoapAddressTest, SplitsLocations) {
  struct Case {
    const char* description;
    std::u16string location;
    std::u16string host;
    std::u16string path;
    std::int32_t port;
  };
  const Case cases[] = {
      {"host, port and path", u"http://h:8080/svc/ep", u"h", u"/svc/ep", 8080},
      {"host alone", u"http://h", u"h", u"", 80},
      {"https also defaults to 80", u"https://h/x", u"h", u"/x", 80},
      {"path with a query and a colon", u"http://h/a?b=c:d", u"h", u"/a?b=c:d", 80},
      {"no // keeps the whole text", u"h:81/p", u"h", u"/p", 81},
      {"only the first // is dropped", u"http://h//p", u"h", u"//p", 80},
      {"last colon splits", u"http://user:pw@h:8443/p", u"user:pw@h", u"/p", 8443},
      {"port without digits", u"http://h:abc/p", u"h", u"/p", 0},
      {"empty port", u"http://h:/p", u"h", u"/p", 0},
      {"digits then other text", u"http://h:12ab", u"h", u"", 12},
      {"blanks and a sign before the digits", u"http://h: +12/p", u"h", u"/p", 12},
      {"negative port", u"http://h:-3", u"h", u"", -3},
      {"port too large saturates", u"http://h:99999999999", u"h", u"", 2147483647},
      {"empty location", u"", u"", u"", 80},
      {"non-ASCII host", u"http://\u00e9x.test:8000/\u4e2d", u"\u00e9x.test", u"/\u4e2d", 8000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.description);
    const SoapAddress address = SplitSoapAddress(c.location);
    EXPECT_EQ(address.host, c.host);
    EXPECT_EQ(address.path, c.path);
    EXPECT_EQ(address.port, c.port);
  }
}

// Skips leading C whitespace but not a no-break space, takes one optional sign, then reads ASCII
// digits up to the first other character. The result saturates at the int32 limits, as
// -99999999999 shows.
TEST(SoapAddressTest, ReadsDecimalsLikeAtoi) {
  struct Case {
    std::u16string text;
    std::int32_t value;
  };
  // clang-format off
  const Case cases[] = {
      {u"", 0},           {u"42", 42},          {u"  \t\r\n\v\f7", 7},     {u"-15x", -15},
      {u"+8", 8},         {u"+", 0},            {u"- 3", 0},               {u"x9", 0},
      {u"\u00a05", 0},    {u"0009", 9},         {u"2147483647", 2147483647},
      {u"-2147483648", -2147483647 - 1},        {u"-99999999999", -2147483647 - 1},
      {u"\u0661", 0},  // Arabic-Indic one is a digit, but not an ASCII one
  };
  // clang-format on
  for (const Case& c : cases) {
    // Each char16_t is narrowed to one char, which is enough for a trace label even when non-ASCII
    // units come out garbled.
    SCOPED_TRACE(std::string(c.text.begin(), c.text.end()));
    EXPECT_EQ(ReadWideDecimal(c.text), c.value);
  }
}

}  // namespace
}  // namespace kx
