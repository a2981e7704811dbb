// The collector of type prefixes gives the same map as adding every binding of every
// scope in prefix order, whatever the scopes share, shadow or repeat.
#include "codegen/type_prefix_collector.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace kx::codegen {
namespace {

// What the collector must give: each scope in full, the first prefix of a namespace
// winning.
UriPrefixMap AddEveryBinding(UriPrefixMap map, const std::vector<PrefixScope>& scopes) {
  for (const PrefixScope& scope : scopes) {
    scope.ForEach([&map](const std::u16string& prefix, const std::u16string& uri) { map.try_emplace(uri, prefix); });
  }
  return map;
}

UriPrefixMap Collect(UriPrefixMap map, const std::vector<PrefixScope>& scopes) {
  TypePrefixCollector collector(map);
  for (const PrefixScope& scope : scopes) collector.Add(scope);
  return map;
}

TEST(TypePrefixCollectorTest, AnInheritedBindingOrderedFirstStillWins) {
  // z and a bind one namespace; a, declared on the child, comes first in prefix order.
  const PrefixScope parent = PrefixScope().Declare({{u"z", u"urn:u"}, {u"y", u"urn:y"}});
  const PrefixScope child = parent.Declare({{u"a", u"urn:u"}, {u"y", u"urn:v"}});
  const std::vector<std::vector<PrefixScope>> orders = {
      {parent, child}, {child, parent}, {child, child, parent}, {parent, parent.Declare({}), child}};
  for (const auto& scopes : orders) {
    EXPECT_EQ(Collect({}, scopes), AddEveryBinding({}, scopes));
  }
  EXPECT_EQ(Collect({}, {child}).at(u"urn:u"), u"a");
  EXPECT_EQ(Collect({}, {child}).count(u"urn:y"), 0u);  // y is shadowed on the child
}

// Random trees of scopes over few prefixes and namespaces, so that shadowing, shared
// namespaces and repeated scopes are common; the map may start with entries.
TEST(TypePrefixCollectorTest, MatchesAddingEveryBindingOfRandomScopes) {
  const std::u16string prefixes[] = {u"", u"a", u"b", u"c", u"d", u"e"};
  const std::u16string uris[] = {u"urn:1", u"urn:2", u"urn:3", u"urn:4", u"urn:5", u"urn:6", u"urn:7"};
  std::mt19937 random(20240517);
  const auto pick = [&random](std::size_t count) { return static_cast<std::size_t>(random() % count); };
  for (int round = 0; round < 300; ++round) {
    std::vector<PrefixScope> pool = {PrefixScope()};
    for (int n = 0; n < 12; ++n) {
      std::vector<PrefixBinding> declarations;
      const std::size_t count = pick(4);
      for (std::size_t i = 0; i < count; ++i) declarations.push_back({prefixes[pick(6)], uris[pick(7)]});
      pool.push_back(pool[pick(pool.size())].Declare(std::move(declarations)));
    }
    std::vector<PrefixScope> scopes;
    const std::size_t count = 1 + pick(8);
    for (std::size_t i = 0; i < count; ++i) scopes.push_back(pool[pick(pool.size())]);
    UriPrefixMap start;
    if (pick(2) == 0) start.emplace(uris[pick(7)], u"x");
    SCOPED_TRACE("round " + std::to_string(round));
    ASSERT_EQ(Collect(start, scopes), AddEveryBinding(start, scopes));
  }
}

}  // namespace
}  // namespace kx::codegen
