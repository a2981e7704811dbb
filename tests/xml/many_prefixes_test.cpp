// A document with thousands of declarations on its root and thousands of children that
// each declare more: every element sees exactly its own bindings, children share what
// they inherit, and the reading stays linear (the harness timeout guards the time).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/utf8.h"
#include "xml/document_handler.h"
#include "xml/qualified_name.h"
#include "xml/xml_reader.h"

namespace kx {
namespace {

constexpr int kRootPrefixes = 10000;
constexpr int kChildren = 2000;
constexpr int kShadowed = 5;  // the root prefix p5, declared again by every even child

// Logs each element with every attribute value resolved against the scope it is given,
// and remembers the scopes.
class Resolver final : public ElementHandler {
 public:
  ElementHandler* CreateChild(const std::u16string&, std::u16string_view localName, std::u16string_view,
                              const AttributeMap& attributes, const PrefixScope& prefixes) override {
    std::string line = EncodeUtf8(localName);
    for (const XmlAttribute& attribute : attributes) {
      const auto resolved = ResolveQualifiedValue(attribute.value, prefixes);
      line += " " + EncodeUtf8(attribute.localName) + "=" + (resolved ? EncodeUtf8(resolved->namespaceUri) : "?");
    }
    log.push_back(line);
    scopes.push_back(prefixes);
    return this;
  }

  std::vector<std::string> log;
  std::vector<PrefixScope> scopes;
};

std::string Document() {
  std::string text = "<r xmlns='urn:default'";
  for (int n = 0; n < kRootPrefixes; ++n) text += " xmlns:p" + std::to_string(n) + "='urn:p" + std::to_string(n) + "'";
  text += ">";
  for (int i = 0; i < kChildren; ++i) {
    const std::string q = "q" + std::to_string(i);
    text += "<c xmlns:" + q + "='urn:" + q + "'";
    if (i % 2 == 0) text += " xmlns:p" + std::to_string(kShadowed) + "='urn:inner" + std::to_string(i) + "'";
    text += " own='" + q + ":x' root='p" + std::to_string(i * 7 % kRootPrefixes) + ":y' shadow='p" +
            std::to_string(kShadowed) + ":z'>";
    text += "<d deep='" + q + ":w' shadow='p" + std::to_string(kShadowed) + ":z'/></c>";
  }
  text += "<e gone='q0:x' shadow='p" + std::to_string(kShadowed) + ":z' last='p" + std::to_string(kRootPrefixes - 1) +
          ":y'/></r>";
  return text;
}

std::vector<std::string> Expected() {
  std::vector<std::string> lines = {"r"};
  for (int i = 0; i < kChildren; ++i) {
    const std::string own = "urn:q" + std::to_string(i);
    const std::string shadow = i % 2 == 0 ? "urn:inner" + std::to_string(i) : "urn:p" + std::to_string(kShadowed);
    // Attributes come in key order: own, root, shadow; deep, shadow.
    lines.push_back("c own=" + own + " root=urn:p" + std::to_string(i * 7 % kRootPrefixes) + " shadow=" + shadow);
    lines.push_back("d deep=" + own + " shadow=" + shadow);
  }
  lines.push_back("e gone=? last=urn:p" + std::to_string(kRootPrefixes - 1) + " shadow=urn:p" +
                  std::to_string(kShadowed));
  return lines;
}

TEST(ManyPrefixesTest, EachElementSeesItsOwnAndInheritedDeclarations) {
  const std::string document = Document();
  Resolver root;
  DocumentHandler handler(&root);
  XmlReader reader;
  reader.Parse(document.data(), document.size(), &handler);

  const std::vector<std::string> expected = Expected();
  ASSERT_EQ(root.log.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) ASSERT_EQ(root.log[i], expected[i]) << "element " << i;
  EXPECT_TRUE(handler.CurrentPrefixes().empty());
}

TEST(ManyPrefixesTest, ChildrenShareTheScopeTheyInherit) {
  const std::string document = Document();
  Resolver root;
  DocumentHandler handler(&root);
  XmlReader reader;
  reader.Parse(document.data(), document.size(), &handler);

  ASSERT_EQ(root.scopes.size(), 2u + 2u * kChildren);
  const PrefixScope& rootScope = root.scopes.front();
  for (int i = 0; i < kChildren; ++i) {
    const PrefixScope& child = root.scopes[1 + 2 * i];
    const PrefixScope& grandchild = root.scopes[2 + 2 * i];
    // One link of the child's own declarations on top of the root's scope, nothing copied.
    ASSERT_EQ(child.Parent().Identity(), rootScope.Identity()) << "child " << i;
    ASSERT_EQ(child.OwnBindings().size(), i % 2 == 0 ? 2u : 1u) << "child " << i;
    // An element that declares nothing holds its parent's scope.
    ASSERT_EQ(grandchild.Identity(), child.Identity()) << "child " << i;
  }
  EXPECT_EQ(root.scopes.back().Identity(), rootScope.Identity());
}

}  // namespace
}  // namespace kx
