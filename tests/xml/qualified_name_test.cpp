// The copy-free resolution of qualified values: the same answers as the copying one, and
// a namespace that stays readable after every scope it was resolved in is gone.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "base/utf8.h"
#include "xml/qualified_name.h"

namespace kx {
namespace {

std::string Shown(const std::optional<ResolvedNameRef>& resolved) {
  if (!resolved) return "none";
  return "{" + EncodeUtf8(resolved->namespaceUri.Text()) + "}" + EncodeUtf8(resolved->localName);
}

std::string Shown(const std::optional<QualifiedName>& resolved) {
  if (!resolved) return "none";
  return "{" + EncodeUtf8(resolved->namespaceUri) + "}" + EncodeUtf8(resolved->localName);
}

TEST(QualifiedNameTest, TheCopyFreeResolutionAnswersAsTheCopyingOne) {
  const PrefixScope outer = PrefixScope().Declare({{u"p", u"urn:outer"}, {u"q", u"urn:q"}});
  const PrefixScope inner = outer.Declare({{u"p", u"urn:inner"}, {u"", u"urn:default"}});
  struct Case {
    const PrefixScope* scope;
    const char16_t* value;
    const char* expected;
  };
  const Case cases[] = {
      {&outer, u"p:x", "{urn:outer}x"},
      {&inner, u"p:x", "{urn:inner}x"},
      {&inner, u"q:x:y", "{urn:q}x:y"},
      {&inner, u"plain", "{urn:default}plain"},
      {&outer, u"plain", "none"},
      {&outer, u"r:x", "none"},
      {&outer, u"xml:lang", "{http://www.w3.org/XML/1998/namespace}lang"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(EncodeUtf8(c.value));
    EXPECT_EQ(Shown(ResolveQualifiedRef(c.value, *c.scope)), c.expected);
    EXPECT_EQ(Shown(ResolveQualifiedValue(c.value, *c.scope)), c.expected);
  }
}

TEST(QualifiedNameTest, AResolvedNamespaceOutlivesTheScopesItCameFrom) {
  NamespaceRef kept;
  EXPECT_TRUE(kept.empty());
  {
    // A long URI, so that no small-string buffer of a copy could hide a dangling text.
    const PrefixScope scope = PrefixScope().Declare({{u"t", u"urn:a-namespace-longer-than-any-small-buffer"}});
    kept = ResolveQualifiedRef(u"t:Name", scope.Declare({{u"u", u"urn:u"}}))->namespaceUri;
  }
  EXPECT_EQ(EncodeUtf8(kept.Text()), "urn:a-namespace-longer-than-any-small-buffer");
  EXPECT_TRUE(kept == u"urn:a-namespace-longer-than-any-small-buffer");
  const NamespaceRef copy = kept;
  kept = NamespaceRef();
  EXPECT_EQ(EncodeUtf8(copy.Text()), "urn:a-namespace-longer-than-any-small-buffer");
}

}  // namespace
}  // namespace kx
