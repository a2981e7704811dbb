// Which referenced documents may be loaded: nesting depth, and remote documents that
// point at local files.
#include <gtest/gtest.h>

#include "component/wsdl_client.h"
#include "retrieval/location.h"

namespace kx {
namespace {

// Asks ReferenceRefusal why a reference from the referrer to the location would be refused. An
// empty reason means the reference may be loaded.
bool Allowed(const LoadChain* referrer, const std::string& location) {
  return ReferenceRefusal(referrer, Classify(location)).empty();
}

// A null referrer stands for the first document of a load. The tests expect it to be allowed
// whatever its scheme.
TEST(ReferenceRulesTest, TheHostsOwnDocumentIsAlwaysAllowed) {
  EXPECT_TRUE(Allowed(nullptr, "file:///a.wsdl"));
  EXPECT_TRUE(Allowed(nullptr, "http://h/a.wsdl"));
}

// Schemes are compared without regard to case, so HTTPS and FILE in capitals are judged like their
// lower-case forms. The third field of each chain entry is true for the http entries and false for
// the file ones.
TEST(ReferenceRulesTest, ARemoteDocumentMayReferenceOnlyRemoteOnes) {
  const LoadChain remote{nullptr, "http://h/dir/a.wsdl", true, 0};
  EXPECT_TRUE(Allowed(&remote, "http://h/dir/b.xsd"));
  EXPECT_TRUE(Allowed(&remote, "HTTPS://other/b.xsd"));
  EXPECT_FALSE(Allowed(&remote, "file:///etc/passwd"));
  EXPECT_FALSE(Allowed(&remote, "FILE://C:/secret.xsd"));
  const LoadChain local{nullptr, "file:///dir/a.wsdl", false, 0};
  EXPECT_TRUE(Allowed(&local, "file:///dir/b.xsd"));
  EXPECT_TRUE(Allowed(&local, "http://h/b.xsd"));
  // Below a remote document the rule holds at every level.
  const LoadChain middle{&remote, "http://h/dir/b.wsdl", true, 1};
  EXPECT_FALSE(Allowed(&middle, "file:///dir/c.xsd"));
}

// A referrer at depth kMaxReferenceDepth - 1 may still reference one more document, but one at
// kMaxReferenceDepth may not. The refusal text gives the limit as 16.
TEST(ReferenceRulesTest, NestingStopsAtTheLimit) {
  const LoadChain deepestAllowed{nullptr, "file:///x", false, kMaxReferenceDepth - 1};
  EXPECT_TRUE(Allowed(&deepestAllowed, "file:///y"));
  const LoadChain tooDeep{nullptr, "file:///x", false, kMaxReferenceDepth};
  EXPECT_FALSE(Allowed(&tooDeep, "file:///y"));
  EXPECT_EQ(ReferenceRefusal(&tooDeep, Classify("file:///y")), "references nest more than 16 documents deep");
}

}  // namespace
}  // namespace kx
