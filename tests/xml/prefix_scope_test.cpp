// Prefix scopes: lookups through the links, the innermost declaration winning, the
// ordered views, and sharing between copies.
#include "xml/prefix_scope.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/utf8.h"

namespace kx {
namespace {

// "prefix=uri," for every binding visited, in visiting order.
std::string Listing(const PrefixScope& scope, const PrefixScope& base = PrefixScope()) {
  std::string text;
  scope.ForEachAbove(base, [&text](const std::u16string& prefix, const std::u16string& uri) {
    text += EncodeUtf8(prefix) + "=" + EncodeUtf8(uri) + ",";
  });
  return text;
}

std::string Lookup(const PrefixScope& scope, std::u16string_view prefix) {
  const std::u16string* uri = scope.Find(prefix);
  return uri == nullptr ? "(none)" : EncodeUtf8(*uri);
}

TEST(PrefixScopeTest, FindsTheInnermostDeclaration) {
  const PrefixScope outer = PrefixScope().Declare({{u"b", u"B"}, {u"a", u"A"}, {u"", u"D"}});
  const PrefixScope middle = outer.Declare({{u"c", u"C"}, {u"a", u"A2"}});
  // Of two declarations of one prefix on one element the later wins.
  const PrefixScope inner = middle.Declare({{u"d", u"D1"}, {u"d", u"D2"}, {u"", u""}});
  struct Case {
    const char* label;
    const PrefixScope* scope;
    std::u16string prefix;
    std::string expected;
  };
  const Case cases[] = {
      {"own binding", &outer, u"a", "A"},
      {"empty prefix", &outer, u"", "D"},
      {"absent", &outer, u"c", "(none)"},
      {"a prefix of the xml namespace is not bound by the scope", &outer, u"xml", "(none)"},
      {"shadowed by the middle link", &middle, u"a", "A2"},
      {"inherited through one link", &middle, u"b", "B"},
      {"inherited through two links", &inner, u"b", "B"},
      {"shadowed below, seen from above", &inner, u"a", "A2"},
      {"later declaration on one element", &inner, u"d", "D2"},
      {"empty prefix bound to no namespace", &inner, u"", ""},
      {"prefix of a longer one", &inner, u"aa", "(none)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(Lookup(*c.scope, c.prefix), c.expected);
  }
  EXPECT_EQ(Lookup(PrefixScope(), u""), "(none)");
  EXPECT_TRUE(PrefixScope().empty());
  EXPECT_FALSE(outer.empty());
}

TEST(PrefixScopeTest, RepeatedLookupsKeepTheirAnswersWhateverWasAskedBefore) {
  // Prefixes of one length, shadowed in the middle link, asked in an order that
  // alternates between scopes and prefixes: an answer remembered for one question must
  // never answer another.
  const PrefixScope outer = PrefixScope().Declare({{u"a", u"A"}, {u"b", u"B"}, {u"", u"D"}});
  const PrefixScope middle = outer.Declare({{u"a", u"A2"}, {u"c", u"C"}});
  const PrefixScope inner = middle.Declare({{u"d", u"D4"}});
  struct Question {
    const PrefixScope* scope;
    std::u16string prefix;
    std::string expected;
  };
  const Question questions[] = {
      {&inner, u"a", "A2"},     {&outer, u"a", "A"},      {&inner, u"b", "B"},  {&inner, u"a", "A2"},
      {&inner, u"c", "C"},      {&inner, u"e", "(none)"}, {&inner, u"a", "A2"}, {&middle, u"b", "B"},
      {&outer, u"c", "(none)"}, {&inner, u"", "D"},       {&inner, u"b", "B"},  {&inner, u"ab", "(none)"},
      {&outer, u"a", "A"},      {&middle, u"a", "A2"},    {&inner, u"d", "D4"}, {&middle, u"d", "(none)"},
  };
  for (int round = 0; round < 3; ++round) {
    for (const Question& q : questions) {
      SCOPED_TRACE(EncodeUtf8(q.prefix) + " expecting " + q.expected);
      EXPECT_EQ(Lookup(*q.scope, q.prefix), q.expected);
    }
  }
}

TEST(PrefixScopeTest, VisitsBindingsInPrefixOrderWithTheInnermostDeclaration) {
  const PrefixScope outer = PrefixScope().Declare({{u"z", u"Z"}, {u"a", u"A"}, {u"m", u"M"}});
  const PrefixScope middle = outer.Declare({{u"m", u"M2"}, {u"b", u"B"}});
  const PrefixScope inner = middle.Declare({{u"", u"D"}, {u"z", u"Z3"}});
  EXPECT_EQ(Listing(outer), "a=A,m=M,z=Z,");
  EXPECT_EQ(Listing(inner), "=D,a=A,b=B,m=M2,z=Z3,");
  // Above a base only the links between are visited, each prefix as declared nearest.
  EXPECT_EQ(Listing(inner, outer), "=D,b=B,m=M2,z=Z3,");
  EXPECT_EQ(Listing(inner, middle), "=D,z=Z3,");
  EXPECT_EQ(Listing(inner, inner), "");
  EXPECT_EQ(Listing(PrefixScope()), "");

  std::string own;
  for (const PrefixBinding& binding : middle.OwnBindings()) own += EncodeUtf8(binding.prefix) + ",";
  EXPECT_EQ(own, "b,m,");
  EXPECT_TRUE(PrefixScope().OwnBindings().empty());
}

TEST(PrefixScopeTest, CopiesAndChildScopesShareTheLinks) {
  const PrefixScope outer = PrefixScope().Declare({{u"a", u"A"}});
  const PrefixScope copy = outer;
  EXPECT_EQ(copy.Identity(), outer.Identity());
  // Declaring nothing gives the same scope, not a new link.
  EXPECT_EQ(outer.Declare({}).Identity(), outer.Identity());
  const PrefixScope first = outer.Declare({{u"b", u"B"}});
  const PrefixScope second = outer.Declare({{u"c", u"C"}});
  EXPECT_NE(first.Identity(), second.Identity());
  EXPECT_EQ(first.Parent().Identity(), outer.Identity());
  EXPECT_EQ(second.Parent().Identity(), outer.Identity());
  EXPECT_EQ(Lookup(second, u"b"), "(none)");
  EXPECT_TRUE(outer.Parent().empty());
  // A child scope keeps what it inherits alive.
  const PrefixScope child = PrefixScope().Declare({{u"k", u"K"}}).Declare({{u"l", u"L"}});
  EXPECT_EQ(Lookup(child, u"k"), "K");
  const PrefixScope holder = first;
  EXPECT_EQ(*holder.Parent().Find(u"a"), u"A");
}

}  // namespace
}  // namespace kx
