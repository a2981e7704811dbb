// Dispatch from the reader to element handlers: which handler sees which element,
// what prefixes it is given, and how unaccepted subtrees are skipped.
#include "xml/document_handler.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/utf8.h"
#include "xml/qualified_name.h"
#include "xml/xml_reader.h"

namespace kx {
namespace {

// Accepts children whose local name starts with 'k' (keep), logs every call it gets.
class LoggingHandler : public ElementHandler {
 public:
  // Every handler in the tree appends to the one log it is given by reference. Accepted children
  // are owned in children_, so the pointers returned to the dispatcher stay valid while the root
  // lives.
  LoggingHandler(std::string name, std::vector<std::string>& log) : name_(std::move(name)), log_(log) {}

  // Every offered child is logged, accepted or not. Its type value is resolved with the prefixes
  // passed in, so each log line shows which scope the handler was given.
  ElementHandler* CreateChild(const std::u16string& ns, std::u16string_view local, std::u16string_view qname,
                              const AttributeMap& attributes, const PrefixScope& prefixes) override {
    std::string line = name_ + ".create " + EncodeUtf8(local);
    if (const auto type = attributes.FindValue(ns, local, u"type")) {
      const auto resolved = ResolveQualifiedValue(*type, prefixes);
      line += resolved ? " type={" + EncodeUtf8(resolved->namespaceUri) + "}" + EncodeUtf8(resolved->localName)
                       : " type=unresolved";
    }
    log_.push_back(line);
    // Returning nullptr declines the element. The first test shows that the declined element and
    // its whole subtree then produce no further calls, not even an end.
    if (local.empty() || local[0] != u'k') return nullptr;
    children_.push_back(std::make_unique<LoggingHandler>(EncodeUtf8(local), log_));
    return children_.back().get();
  }
  bool EndElement(const std::u16string&, std::u16string_view local, std::u16string_view) override {
    log_.push_back(name_ + ".end " + EncodeUtf8(local));
    return true;
  }
  void Characters(const std::u16string& text) override { log_.push_back(name_ + ".text " + EncodeUtf8(text)); }

 private:
  std::string name_;
  std::vector<std::string>& log_;
  std::vector<std::unique_ptr<LoggingHandler>> children_;
};

// Parses the document with a fresh root handler named "root" and returns the log. If asked, it
// also reports the handler stack depth left after parsing.
std::vector<std::string> Dispatch(const std::string& document, std::size_t* depthAfter = nullptr) {
  std::vector<std::string> log;
  LoggingHandler root("root", log);
  DocumentHandler handler(&root);
  XmlReader reader;
  reader.Parse(document.data(), document.size(), &handler);
  if (depthAfter != nullptr) *depthAfter = handler.StackDepth();
  return log;
}

TEST(DocumentHandlerTest, RoutesEachElementToTheHandlerThatCreatedIt) {
  std::size_t depth = 0;
  const auto log = Dispatch("<kdoc>a<kpart>b</kpart><skip>c<kdeep><kdeeper/></kdeep></skip>d</kdoc>", &depth);
  // The text "a" and "d" of kdoc arrives as one call, "ad", logged after its children and just
  // before its end. The "c" inside the declined skip element is never delivered.
  const std::vector<std::string> expected = {
      "root.create kdoc", "kdoc.create kpart", "kpart.text b",  "kpart.end kpart",
      "kdoc.create skip", "kdoc.text ad",      "kdoc.end kdoc",
  };
  EXPECT_EQ(log, expected);
  EXPECT_EQ(depth, 1u);  // the root handler alone
}

// A redeclaration of t applies only inside its own element, so the next sibling resolves t to T
// again. The default namespace D resolves unprefixed values. The u declared on one sibling is
// unknown to the next. xmlns='' makes plain values resolve to no namespace.
TEST(DocumentHandlerTest, GivesHandlersThePrefixesInScope) {
  const auto log = Dispatch(
      "<kdoc xmlns:t='T' xmlns='D'>"
      "<kpart type='t:x'/>"
      "<kpart xmlns:t='T2' type='t:x'/>"
      "<kpart type='t:x'/>"
      "<kpart type='plain'/>"
      "<kpart xmlns:t='T' type='t:same'/>"
      "<kpart xmlns:u='U' type='u:x'/>"
      "<kpart type='u:x'/>"
      "<kempty xmlns=''><kpart type='plain'/></kempty>"
      "</kdoc>");
  const std::vector<std::string> creates = {
      "kdoc.create kpart type={T}x",       "kdoc.create kpart type={T2}x",     "kdoc.create kpart type={T}x",
      "kdoc.create kpart type={D}plain",   "kdoc.create kpart type={T}same",   "kdoc.create kpart type={U}x",
      "kdoc.create kpart type=unresolved", "kempty.create kpart type={}plain",
  };
  std::vector<std::string> seen;
  for (const auto& line : log) {
    if (line.find(" type=") != std::string::npos) seen.push_back(line);
  }
  EXPECT_EQ(seen, creates);
}

// Outside every declaration of the default namespace the empty prefix stands for no
// namespace, also after an element that declared a default namespace has ended.
TEST(DocumentHandlerTest, TheUndeclaredEmptyPrefixIsNoNamespace) {
  struct Case {
    const char* label;
    std::string document;
    std::vector<std::string> types;
  };
  // In a parsed document the empty prefix resolves to no namespace even where nothing declared it.
  // A bare PrefixScope, in the next test, has no such binding.
  const Case cases[] = {
      {"bound at the root", "<kdoc><kpart type='plain'/></kdoc>", {"kdoc.create kpart type={}plain"}},
      {"after a sibling's default namespace",
       "<kdoc><kx xmlns='D'/><kpart type='plain'/></kdoc>",
       {"kdoc.create kpart type={}plain"}},
      {"a declared default comes back",
       "<kdoc xmlns='D'><kx xmlns='E'/><kpart type='plain'/></kdoc>",
       {"kdoc.create kpart type={D}plain"}},
      {"other declarations leave it",
       "<kdoc><kx xmlns:t='T'/><kpart type='plain'/><kc xmlns=''><kd type='plain'/></kc><kpart type='plain'/></kdoc>",
       {"kdoc.create kpart type={}plain", "kc.create kd type={}plain", "kdoc.create kpart type={}plain"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    std::vector<std::string> seen;
    for (const auto& line : Dispatch(c.document)) {
      if (line.find(" type=") != std::string::npos) seen.push_back(line);
    }
    EXPECT_EQ(seen, c.types);
  }
}

// Declare returns a new scope, which is assigned back. The value is split at its first colon, so
// "p:x:y" keeps "x:y" as the local name. The xml prefix resolves without being declared.
TEST(DocumentHandlerTest, ValueWithoutColonNeedsADefaultNamespace) {
  PrefixScope prefixes;
  EXPECT_FALSE(ResolveQualifiedValue(u"plain", prefixes));
  prefixes = prefixes.Declare({{u"p", u"P"}});
  EXPECT_FALSE(ResolveQualifiedValue(u"q:x", prefixes));
  EXPECT_EQ(ResolveQualifiedValue(u"p:x:y", prefixes), (QualifiedName{u"P", u"x:y"}));
  EXPECT_EQ(ResolveQualifiedValue(u"xml:lang", prefixes),
            (QualifiedName{u"http://www.w3.org/XML/1998/namespace", u"lang"}));
  prefixes = prefixes.Declare({{u"", u""}});
  EXPECT_EQ(ResolveQualifiedValue(u"plain", prefixes), (QualifiedName{u"", u"plain"}));
}

// With no root handler, no element is accepted, the stack ends at its base depth of 1, and no
// prefixes remain in scope.
TEST(DocumentHandlerTest, SkipsTheWholeDocumentWithoutARootHandler) {
  DocumentHandler handler(nullptr);
  XmlReader reader;
  const std::string document = "<a><b><c/></b></a>";
  reader.Parse(document.data(), document.size(), &handler);
  EXPECT_EQ(handler.StackDepth(), 1u);
  EXPECT_TRUE(handler.CurrentPrefixes().empty());
}

// An exception thrown by a handler leaves Parse with its own type, here std::u16string.
TEST(DocumentHandlerTest, FaultsFromHandlersPassThroughTheReader) {
  struct Thrower : ElementHandler {
    ElementHandler* CreateChild(const std::u16string&, std::u16string_view, std::u16string_view, const AttributeMap&,
                                const PrefixScope&) override {
      throw std::u16string(u"fault");
    }
  } thrower;
  DocumentHandler handler(&thrower);
  XmlReader reader;
  const std::string document = "<a/>";
  EXPECT_THROW(reader.Parse(document.data(), document.size(), &handler), std::u16string);
}

}  // namespace
}  // namespace kx
