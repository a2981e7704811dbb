#include "retrieval/location.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace kx {
namespace {

TEST(BaseLocationTest, KeepsTextUpToTheLaterSeparatorOfEitherKind) {
  struct Case {
    const char* description;
    std::string location;
    std::string expected;
  };
  const Case cases[] = {
      {"slash after backslashes", "file://C:\\dir\\sub/a.wsdl", "file://C:\\dir\\sub/"},
      {"backslash after slashes", "file://C:\\dir\\a.wsdl", "file://C:\\dir\\"},
      {"http location", "http://h/dir/a.wsdl", "http://h/dir/"},
      {"ends in a separator", "http://h/dir/", "http://h/dir/"},
      {"no separator at all", "a.wsdl", "a.wsdl"},
      {"empty", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.description);
    EXPECT_EQ(BaseLocation(c.location), c.expected);
  }
}

TEST(ResolveReferenceTest, AppendsUnlessTheReferenceHasAColon) {
  struct Case {
    const char* description;
    std::string reference;
    std::string base;
    std::string expected;
  };
  const Case cases[] = {
      {"relative name", "b.xsd", "http://h/dir/", "http://h/dir/b.xsd"},
      {"dot segments are kept", "../b.xsd", "http://h/dir/", "http://h/dir/../b.xsd"},
      {"backslashes are kept", "sub\\b.xsd", "file://C:\\dir\\", "file://C:\\dir\\sub\\b.xsd"},
      {"escapes are kept", "a%20b.xsd", "http://h/", "http://h/a%20b.xsd"},
      {"scheme", "http://other/b.xsd", "http://h/dir/", "http://other/b.xsd"},
      {"drive letter", "C:\\x\\b.xsd", "http://h/dir/", "C:\\x\\b.xsd"},
      {"colon anywhere", "b.xsd?x=a:b", "http://h/dir/", "b.xsd?x=a:b"},
      {"empty base", "b.xsd", "", "b.xsd"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.description);
    EXPECT_EQ(ResolveReference(c.reference, c.base), c.expected);
  }
}

TEST(ClassifyTest, TakesTheFormAtTheStartElseTheFirstMatchingFormAnywhereIgnoringCase) {
  struct Case {
    const char* description;
    std::string location;
    LocationKind kind;
    std::size_t prefixStart;
  };
  const Case cases[] = {
      {"http", "http://h/a.wsdl", LocationKind::Http, 0},
      {"https", "https://h/a.wsdl", LocationKind::Https, 0},
      {"file", "file://C:/dir/a.wsdl", LocationKind::File, 0},
      {"capitals", "HTTP://H/A.WSDL", LocationKind::Http, 0},
      {"mixed case file", "FiLe://x", LocationKind::File, 0},
      {"text before the prefix", "xyzhttp://h/a.wsdl", LocationKind::Http, 3},
      {"non-ASCII bytes before the prefix", "\xC4\xB0http://h", LocationKind::Http, 2},
      {"capital I of file", "FILE://C:/A.WSDL", LocationKind::File, 0},
      {"the form at the start wins", "https://h/?next=http://x", LocationKind::Https, 0},
      {"the form at the start wins over a later one", "file://https://h", LocationKind::File, 0},
      {"after text, http wins over an earlier https", "xhttps://h/http://x", LocationKind::Http, 11},
      {"after text, https wins over an earlier file", "xfile://https://h", LocationKind::Https, 8},
      {"no scheme", "C:\\x\\b.xsd", LocationKind::None, 0},
      {"single slash", "http:/h/a.wsdl", LocationKind::None, 0},
      {"ftp", "ftp://h/a.wsdl", LocationKind::None, 0},
      {"empty", "", LocationKind::None, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.description);
    const ClassifiedLocation classified = Classify(c.location);
    EXPECT_EQ(classified.kind, c.kind);
    EXPECT_EQ(classified.prefixStart, c.prefixStart);
  }
}

TEST(FileNameOfTest, TakesTheTextAfterThePrefixInItsOwnCase) {
  struct Case {
    const char* description;
    std::string location;
    std::string expected;
  };
  const Case cases[] = {
      {"drive path", "file://C:/dir/a.wsdl", "C:/dir/a.wsdl"},
      {"third slash stays", "file:///C:/dir/a.wsdl", "/C:/dir/a.wsdl"},
      {"capital prefix, name case kept", "FILE://C:\\Dir\\A.WSDL", "C:\\Dir\\A.WSDL"},
      {"text before the prefix", "xfile://a.wsdl", "a.wsdl"},
      {"nothing after the prefix", "file://", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.description);
    EXPECT_EQ(FileNameOf(c.location, Classify(c.location)), c.expected);
  }
}

TEST(SplitHttpLocationTest, SplitsHostPortAndPath) {
  struct Case {
    const char* description;
    std::string location;
    std::string host;
    std::int32_t port;
    std::string path;
  };
  const Case cases[] = {
      {"capitals kept, query kept", "HTTP://H:8080/A?B=1", "H", 8080, "/A?B=1"},
      {"no path", "http://h", "h", 80, "/"},
      {"port without path", "http://h:81", "h", 81, "/"},
      {"port not a number", "http://h:abc/x", "h", 0, "/x"},
      {"empty port", "http://h:/x", "h", 0, "/x"},
      {"digits then junk", "http://h:12ab/x", "h", 12, "/x"},
      {"space and sign before the port", "http://h: +90/x", "h", 90, "/x"},
      {"negative port", "http://h:-5/x", "h", -5, "/x"},
      {"second colon belongs to the port text", "http://h:1:2/x", "h", 1, "/x"},
      {"colon after the first slash is path", "http://h/a:b", "h", 80, "/a:b"},
      {"https defaults to 443", "https://secure/a.wsdl", "secure", 443, "/a.wsdl"},
      {"https with port", "https://secure:443/", "secure", 443, "/"},
      {"text before the prefix", "xyzhttp://h/a.wsdl", "h", 80, "/a.wsdl"},
      {"empty host", "http:///a", "", 80, "/a"},
      {"backslash is not a path separator", "http://h\\a", "h\\a", 80, "/"},
      {"IPv6 literal", "http://[::1]/a", "[::1]", 80, "/a"},
      {"IPv6 literal with a port", "http://[fe80::1:2]:8080/a", "[fe80::1:2]", 8080, "/a"},
      {"IPv6 literal without its closing bracket", "http://[::1/a", "[", 0, "/a"},
      {"brackets not first are no literal", "http://h[::1]:81/a", "h[", 0, "/a"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.description);
    const HttpLocation split = SplitHttpLocation(c.location, Classify(c.location));
    EXPECT_EQ(split.host, c.host);
    EXPECT_EQ(split.port, c.port);
    EXPECT_EQ(split.path, c.path);
  }
}

TEST(IsValidHostNameTest, AcceptsHostNamesAndBracketedIPv6LiteralsOnly) {
  struct Case {
    const char* description;
    std::string host;
    bool valid;
  };
  const Case cases[] = {
      {"name", "example.com", true},
      {"letters of both cases, digits and dashes", "Web-01.Example.ORG", true},
      {"dotted address", "127.0.0.1", true},
      {"single letter", "h", true},
      {"trailing dot", "h.", true},
      {"IPv6 literal", "[::1]", true},
      {"IPv6 literal with an IPv4 tail", "[::FFFF:192.168.0.1]", true},
      {"empty", "", false},
      {"CR LF and another header", "victim\r\nX-Injected: 1", false},
      {"CR alone", "victim\r", false},
      {"LF alone", "victim\n", false},
      {"blank", "vic tim", false},
      {"tab", "victim\t", false},
      {"zero byte", std::string("victim\0x", 8), false},
      {"credentials", "user:pw@victim", false},
      {"at sign", "evil@victim", false},
      {"percent escape", "victim%0D%0A", false},
      {"underscore", "under_score", false},
      {"byte above 0x7F", "caf\xC3\xA9", false},
      {"colon", "h:80", false},
      {"backslash", "h\\a", false},
      {"empty brackets", "[]", false},
      {"unclosed bracket", "[::1", false},
      {"letters beyond hex in brackets", "[::g]", false},
      {"CR LF in brackets", "[::1\r\n]", false},
      {"text after the brackets", "[::1]x", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.description);
    EXPECT_EQ(IsValidHostName(c.host), c.valid);
  }
}

TEST(ReadDecimalTest, ReadsLikeAtoi) {
  struct Case {
    const char* description;
    std::string text;
    std::int32_t expected;
  };
  const Case cases[] = {
      {"plain", "8080", 8080},
      {"leading white space of every kind", " \t\n\v\f\r42", 42},
      {"plus sign", "+7", 7},
      {"minus sign", "-7", -7},
      {"stops at the first non-digit", "12x3", 12},
      {"no digits", "abc", 0},
      {"sign only", "-", 0},
      {"space after the sign", "- 5", 0},
      {"two signs", "+-5", 0},
      {"empty", "", 0},
      {"largest", "2147483647", 2147483647},
      {"smallest", "-2147483648", INT32_MIN},
      {"wraps past the largest", "2147483648", INT32_MIN},
      {"wraps modulo 2^32", "4294967297", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.description);
    EXPECT_EQ(ReadDecimal(c.text), c.expected);
  }
}

TEST(EscapeUrlTextTest, EscapesByteByByte) {
  struct Case {
    const char* description;
    std::string text;
    std::string expected;
  };
  const Case cases[] = {
      {"space and question mark", "a b/c?d", "a+b/c%3Fd"},
      {"byte from 0x80 on", "\xE9", "%E9"},
      {"control byte", "\x09", "%09"},
      {"percent is escaped again", "%", "%25"},
      {"already escaped text", "a%20b", "a%2520b"},
      {"kept punctuation", "/&=:-_.!~*'()", "/&=:-_.!~*'()"},
      {"letters and digits", "AZaz09", "AZaz09"},
      {"escaped punctuation", "#+;,@\"<>[]", "%23%2B%3B%2C%40%22%3C%3E%5B%5D"},
      {"highest byte", "\xFF", "%FF"},
      {"zero byte", std::string(1, '\0'), "%00"},
      {"empty", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.description);
    EXPECT_EQ(EscapeUrlText(c.text), c.expected);
  }
}

TEST(UserInfoTest, SplitsUserAndPasswordOffTheAuthority) {
  const struct {
    const char* location;
    const char* stripped;
    bool present;
    const char* user;
    const char* password;
  } cases[] = {
      {"https://u:p@h/a.wsdl", "https://h/a.wsdl", true, "u", "p"},
      {"http://u@h:81/a", "http://h:81/a", true, "u", ""},
      {"http://u:@h/", "http://h/", true, "u", ""},
      {"http://:p@h/", "http://h/", true, "", "p"},
      {"http://a%3Ab:c%40d%zz@h/x", "http://h/x", true, "a:b", "c@d%zz"},
      {"http://u:p:q@h/", "http://h/", true, "u", "p:q"},
      {"http://a@b@h/", "http://h/", true, "a@b", ""},
      {"http://h/path@x", "http://h/path@x", false, "", ""},
      {"http://h/?q=a@b", "http://h/?q=a@b", false, "", ""},
      {"http://h", "http://h", false, "", ""},
      {"file:///tmp/a@b.wsdl", "file:///tmp/a@b.wsdl", false, "", ""},
      {"relative@x.wsdl", "relative@x.wsdl", false, "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.location);
    UserInfo info;
    EXPECT_EQ(SplitUserInfo(c.location, info), c.stripped);
    EXPECT_EQ(info.present, c.present);
    EXPECT_EQ(info.user, c.user);
    EXPECT_EQ(info.password, c.password);
  }
}

TEST(ResolveRedirectTest, ResolvesTheLocationFieldAgainstTheAnsweringLocation) {
  const std::string current = "http://h:81/svc/v1/a.wsdl?x=1";
  const struct {
    const char* reference;
    const char* resolved;
  } cases[] = {
      {"https://other/b.wsdl", "https://other/b.wsdl"},
      {"HTTP://other/b", "HTTP://other/b"},
      {"//other:82/b", "http://other:82/b"},
      {"/root.wsdl", "http://h:81/root.wsdl"},
      {"b.wsdl", "http://h:81/svc/v1/b.wsdl"},
      {"../v2/b.wsdl?y=2", "http://h:81/svc/v2/b.wsdl?y=2"},
      {"./b/./c/../d", "http://h:81/svc/v1/b/d"},
      {"../../../../up", "http://h:81/up"},
      {"?z=3", "http://h:81/svc/v1/a.wsdl?z=3"},
      {"..", "http://h:81/svc/"},
      {"ftp://files/x", "ftp://files/x"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reference);
    EXPECT_EQ(ResolveRedirect(c.reference, current), c.resolved);
  }
  EXPECT_EQ(ResolveRedirect("b", "http://h"), "http://h/b");
}

}  // namespace
}  // namespace kx
