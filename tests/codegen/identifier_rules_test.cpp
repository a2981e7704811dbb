// The identifier rules: the reserved set and its "ws_" escape in any letter case, the
// locale-free lower-casing, separator flattening inside and outside quotes, the SOAP
// action of an alias, and bare names.
#include "codegen/identifier_rules.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "base/fault.h"
#include "base/utf8.h"

namespace kx::codegen {
namespace {

// The reserved names as the generator's include file lists them, expanded in place so the set is
// checked against the very list it is built from.
constexpr std::u16string_view kListed[] = {
#include "codegen/reserved_identifiers.inc"
};

std::string U8(std::u16string_view text) { return EncodeUtf8(text); }

// Accepts only non-empty strings of ASCII lower-case letters, digits and '_'; any other unit,
// including upper case or non-ASCII, gives false, so "long_1" passes and "Long" fails.
bool IsLowerIdentifier(std::u16string_view name) {
  if (name.empty()) return false;
  for (char16_t unit : name) {
    const bool allowed = (unit >= u'a' && unit <= u'z') || (unit >= u'0' && unit <= u'9') || unit == u'_';
    if (!allowed) return false;
  }
  return true;
}

// Checks the set against its source list: each listed name is present and lower case, and the set
// is as large as the list's distinct names, so it holds nothing more.
TEST(IdentifierRulesTest, ReservedSetHoldsEveryListedNameOnce) {
  const ReservedIdentifiers& reserved = ReservedIdentifiers::Instance();
  // Instance() must hand back the same object on every call.
  EXPECT_EQ(&reserved, &ReservedIdentifiers::Instance());
  std::set<std::u16string_view> distinct;
  for (std::u16string_view name : kListed) {
    SCOPED_TRACE(U8(name));
    EXPECT_TRUE(IsLowerIdentifier(name));
    EXPECT_TRUE(reserved.Contains(name));
    distinct.insert(name);
  }
  // A name listed twice counts once in distinct, so equal sizes mean the set has exactly the
  // distinct listed names.
  EXPECT_EQ(reserved.size(), distinct.size());
}

// This test fails as soon as one of these host types or words of the generated source is dropped
// from the include file.
TEST(IdentifierRulesTest, ReservedSetCoversHostTypesAndTheWordsOfGeneratedText) {
  const char16_t* const names[] = {// Every host type of the type table.
                                   u"byte", u"integer", u"uint", u"longlong", u"long", u"ulong", u"real", u"double",
                                   u"decimal", u"string", u"date", u"time", u"datetime", u"blob", u"boolean", u"any",
                                   // Words the proxy and structure sources are written with.
                                   u"global", u"type", u"from", u"end", u"variables", u"forward", u"prototypes",
                                   u"public", u"protected", u"private", u"function", u"subroutine", u"alias", u"for",
                                   u"ref", u"return", u"true", u"false", u"nonvisualobject", u"structure"};
  for (const char16_t* name : names) {
    SCOPED_TRACE(U8(name));
    EXPECT_TRUE(ReservedIdentifiers::Instance().Contains(name));
  }
  // Contains matches exactly; matching in any letter case is left to SafeIdentifier below.
  EXPECT_FALSE(ReservedIdentifiers::Instance().Contains(u"Type"));  // the set holds lower case only
  EXPECT_FALSE(ReservedIdentifiers::Instance().Contains(u""));
}

// The expected values need a lookup in any letter case: "SubRoutine" is found as reserved and gets
// "ws_" before its own spelling. "typeName" and "strings", which only contain or extend a reserved
// word, stay. "ws_type" stays because it is not reserved itself.
TEST(IdentifierRulesTest, SafeIdentifierPrefixesReservedNamesInAnyCase) {
  struct Case {
    const char16_t* name;
    const char16_t* expected;
  };
  const Case cases[] = {
      {u"type", u"ws_type"},
      {u"Type", u"ws_Type"},
      {u"GLOBAL", u"ws_GLOBAL"},
      {u"SubRoutine", u"ws_SubRoutine"},
      {u"DateTime", u"ws_DateTime"},
      {u"NonVisualObject", u"ws_NonVisualObject"},
      {u"_Debug", u"ws__Debug"},
      {u"typeName", u"typeName"},
      {u"endpoint", u"endpoint"},
      {u"strings", u"strings"},
      {u"ws_type", u"ws_type"},
      {u"getQuote", u"getQuote"},
      {u"", u""},
      {u"\u0422ype", u"\u0422ype"},  // Cyrillic capital Te: no ASCII letter after lower-casing
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(U8(c.name));
    EXPECT_EQ(U8(SafeIdentifier(c.name)), U8(c.expected));
  }
}

// Only the ranges of the table change. For example, U+0410 becomes U+0430, 0x20 higher, and U+0400
// becomes U+0450, 0x50 higher. In the paired ranges a capital maps to the next unit, while U+04C0
// maps to U+04CF. U+00D7, U+00DF, U+0130 and U+FF21 stay as they are.
TEST(IdentifierRulesTest, LowerCaseCopyUsesItsOwnTable) {
  struct Case {
    const char* label;
    std::u16string text;
    std::u16string expected;
  };
  const Case cases[] = {
      {"ASCII", u"AbC_09-Z[@", u"abc_09-z[@"},
      {"Latin-1 letters, not the multiplication sign or sharp s", u"\u00C0\u00C9\u00DE\u00D7\u00DF\u00FF",
       u"\u00E0\u00E9\u00FE\u00D7\u00DF\u00FF"},
      {"Greek capitals", u"\u0391\u0392\u03A3\u03A9\u03AA\u03AB", u"\u03B1\u03B2\u03C3\u03C9\u03CA\u03CB"},
      {"Greek accented capitals", u"\u0386\u0388\u038A\u038C\u038E\u038F", u"\u03AC\u03AD\u03AF\u03CC\u03CD\u03CE"},
      {"Greek pairs of the Coptic range", u"\u03D8\u03E2\u03EE\u03EF", u"\u03D9\u03E3\u03EF\u03EF"},
      {"Cyrillic capitals", u"\u0400\u040F\u0410\u042F", u"\u0450\u045F\u0430\u044F"},
      {"Cyrillic pairs", u"\u0460\u048A\u04C0\u04C1\u04D0\u0524", u"\u0461\u048B\u04CF\u04C2\u04D1\u0525"},
      {"small letters stay", u"\u0430\u03B1\u00E0a", u"\u0430\u03B1\u00E0a"},
      {"outside the ranges nothing changes", u"\u0130\u01C5\u1E00\uFF21", u"\u0130\u01C5\u1E00\uFF21"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(U8(LowerCaseCopy(c.text)), U8(c.expected));
  }
}

// Each '/', '\\' and '.' becomes '_' one for one, inside quotes too, so the length never changes;
// "../\\" gives four underscores.
TEST(IdentifierRulesTest, FlattenSeparatorsReplacesSlashesBackslashesAndDots) {
  struct Case {
    std::u16string text;
    std::u16string expected;
  };
  const Case cases[] = {
      {u"a/b\\c.d", u"a_b_c_d"},
      {u"long ns.Type/x, string s", u"long ns_Type_x, string s"},
      {u"\"http://x.org/a\"", u"\"http:__x_org_a\""},
      {u"../\\", u"____"},
      {u"plain", u"plain"},
      {u"", u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(U8(c.text));
    std::u16string text = c.text;
    FlattenSeparators(text);
    EXPECT_EQ(U8(text), U8(c.expected));
  }
}

// Each '"' opens or closes a quoted stretch whose separators stay. After an unclosed quote
// everything stays, so in "x.y\"open/to.the end" only the first dot changes. An empty pair "\"\""
// closes at once, so the "./" after it is flattened.
TEST(IdentifierRulesTest, FlattenSeparatorsOutsideQuotesKeepsQuotedStretches) {
  struct Case {
    std::u16string text;
    std::u16string expected;
  };
  const Case cases[] = {
      {u"string i__a.b__T = \"http://example.org/a.b\\c\"", u"string i__a_b__T = \"http://example.org/a.b\\c\""},
      {u"\"a.b\".c\"d/e\"/f", u"\"a.b\"_c\"d/e\"_f"},
      {u"x.y\"open/to.the end", u"x_y\"open/to.the end"},
      {u"\"\"./", u"\"\"__"},
      {u"", u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(U8(c.text));
    std::u16string text = c.text;
    FlattenSeparatorsOutsideQuotes(text);
    EXPECT_EQ(U8(text), U8(c.expected));
  }
}

// Expected values keep what lies between the first and second quote, or the whole text when there
// is no quote, and put '@' in front only when that text is non-empty. So "a\"b\"c\"d" gives "@b"
// and "x\"" gives "".
TEST(IdentifierRulesTest, AliasSoapActionDropsQuotesAndAddsTheAt) {
  struct Case {
    const char* label;
    std::u16string action;
    std::u16string expected;
  };
  const Case cases[] = {
      {"plain", u"urn:Get", u"@urn:Get"},
      {"surrounding quotes", u"\"urn:Get\"", u"@urn:Get"},
      {"empty", u"", u""},
      {"only quotes", u"\"\"", u""},
      {"text before the first quote goes", u"a\"b", u"@b"},
      {"from the second quote on goes", u"a\"b\"c\"d", u"@b"},
      {"opening quote only", u"\"http://x/y", u"@http://x/y"},
      {"nothing after the only quote", u"x\"", u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(U8(AliasSoapAction(c.action)), U8(c.expected));
  }
}

// Blanks pass only when nothing but blanks follows them, so "a  " and "  " are accepted while "a
// b" and " a" are not. A surrogate pair is refused whatever it encodes.
TEST(IdentifierRulesTest, CheckBareNameAcceptsOnlyCharactersOfXmlNames) {
  struct Case {
    const char* label;
    std::u16string name;
    bool accepted;
  };
  const Case cases[] = {
      {"structure name", u"tns__Address", true},
      {"empty", u"", true},
      {"dot, hyphen and underscore", u"a.b-c_d", true},
      {"leading digit", u"1st", true},
      {"non-ASCII letters", u"\u00E9\u0436\u4E2D", true},
      {"digits of another script", u"n\u0661\u0662", true},
      {"combining acute accent", u"e\u0301", true},
      {"spacing combining mark", u"\u0915\u093E", true},
      {"middle dot extender", u"a\u00B7b", true},
      {"ideographic iteration mark", u"\u4EBA\u3005", true},
      {"blanks at the end", u"a  ", true},
      {"only blanks", u"  ", true},
      {"blank", u"a b", false},
      {"blank in front", u" a", false},
      {"semicolon", u"a;b", false},
      {"equals sign", u"a=b", false},
      {"opening parenthesis", u"a(", false},
      {"closing parenthesis", u")", false},
      {"tilde", u"a~", false},
      {"dollar", u"$a", false},
      {"colon", u"tns:a", false},
      {"slash", u"a/b", false},
      {"backslash", u"a\\b", false},
      {"square brackets", u"a[]", false},
      {"comma", u"a,b", false},
      {"apostrophe", u"a'b", false},
      {"no-break space", u"a\u00A0b", false},
      {"enclosing mark", u"a\u20DD", false},
      {"surrogate pair", u"a\U00010400", false},
      {"delete", u"a\u007F", false},
      {"double quote", u"a\"b", false},
      {"line feed", u"a\nb", false},
      {"carriage return", u"\r", false},
      {"tab", u"a\t", false},
      {"unit 1F", u"\u001F", false},
      {"NUL", std::u16string(u"a\0b", 3), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    if (c.accepted) {
      // Comparing addresses checks that an accepted name comes back as a reference to the argument
      // itself.
      EXPECT_EQ(&CheckBareName(c.name), &c.name);
      continue;
    }
    // A rejected name must throw; ADD_FAILURE records a return without one.
    try {
      CheckBareName(c.name);
      ADD_FAILURE() << "accepted";
    } catch (const ZRWebServicesDescFault& fault) {
      // The code is fixed, and the message quotes the name exactly as given, unescaped, as in the
      // line feed case.
      EXPECT_EQ(U8(fault.Code()), "Unsupported data type");
      EXPECT_EQ(U8(fault.Message()), U8(u"The data type, '" + c.name + u"', is not supported."));
    }
  }
}

}  // namespace
}  // namespace kx::codegen

namespace kx::codegen {
namespace {

// A plain name skips the bare-name check and the literal escape, so each plain name must
// pass both unchanged, and the units just outside the plain set must not count as plain.
TEST(IdentifierRulesTest, PlainNamesAreBareAndNeedNoEscape) {
  // Plain names here are ASCII letters, digits, '.', '-' and '_', and the empty name. '@', '[',
  // '`' and '{' sit just outside A-Z and a-z and pin the ends of those ranges. A trailing blank
  // makes "name " not plain.
  const struct {
    std::u16string_view name;
    bool plain;
  } cases[] = {
      {u"", true},           {u"field0", true},     {u"A.b-c_D9", true}, {u"order line", false},
      {u"caf\u00e9", false}, {u"a\"b", false},      {u"a~b", false},     {u"a/b", false},
      {u"a:b", false},       {u"tab\there", false}, {u"x\u0100", false}, {u"@", false},
      {u"[", false},         {u"`", false},         {u"{", false},       {u"name ", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(U8(c.name));
    EXPECT_EQ(IsPlainName(c.name), c.plain);
    if (c.plain) {
      EXPECT_TRUE(IsBareName(c.name));
      // Any "ws_" that SafeIdentifier adds is made of plain units, so the escaped name must stay
      // bare too.
      EXPECT_TRUE(IsBareName(SafeIdentifier(c.name)));
    }
  }
}

}  // namespace
}  // namespace kx::codegen
