// Reading through a small window gives exactly what reading the whole text gives: the
// decoded units, every callback with its arguments, the syntax errors and their lines,
// and the attribute records the handlers may still read after the window moved on.
#include "xml/text_window.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "base/utf8.h"
#include "test_paths.h"
#include "xml/event_recorder.h"
#include "xml/xml_reader.h"
#include "xml/xml_syntax_error.h"

namespace kx {
namespace {

using Events = std::vector<std::string>;

// Windows small enough that every construct meets an edge somewhere.
constexpr std::size_t kTinyWindows[] = {1, 2, 3, 7, 64};
// Larger than every document of these tests, so that it is decoded in one piece.
constexpr std::size_t kWholeWindow = std::size_t(1) << 26;

// Byte sequences that decode to one unit, to a unit the reader treats specially (CR, LF,
// zero) or end the text (overlong, truncated, stray continuation, zero byte).
const std::vector<std::string>& Tokens() {
  static const std::vector<std::string> tokens = {
      "a",
      "\r",
      "\n",
      "\xC3\xA9",                  // two bytes
      "\xE2\x82\xAC",              // three bytes
      "\xF0\x9F\x98\x80",          // four bytes, keeps its low 16 bits
      "\xF0\x90\x80\x8D",          // four bytes whose low 16 bits are a CR
      "\xFC\x84\x80\x80\x80\x80",  // six bytes whose low 16 bits are zero
      "\xC0\x80",                  // overlong
      "\x80",                      // a continuation byte alone
      "\xE2\x82",                  // a sequence cut short
      std::string(1, '\0'),
  };
  return tokens;
}

// The text as one decode of the whole gives it: up to the first zero byte, up to the
// first invalid sequence, without a CR at the very end.
std::u16string WholeText(const std::string& bytes) {
  std::u16string text = DecodeUtf8(std::string_view(bytes.data(), std::min(bytes.find('\0'), bytes.size())));
  if (!text.empty() && text.back() == u'\r') text.pop_back();
  return text;
}

// Reads the text window by window, keeping the last units of each as a construct
// cut by the window's end would be kept.
std::u16string WindowedText(const std::string& bytes, std::size_t windowUnits, std::size_t kept) {
  TextWindow window(windowUnits);
  window.Open(bytes.data(), bytes.size());
  std::u16string text;
  for (;;) {
    EXPECT_EQ(*window.end(), 0);
    text.append(window.begin(), window.end());
    if (window.AtTextEnd()) return text;
    EXPECT_NE(window.end()[-1], u'\r') << "a CR LF pair must not be cut";
    const std::size_t units = static_cast<std::size_t>(window.end() - window.begin());
    const std::u16string tail(window.end() - std::min(kept, units), window.end());
    window.Slide(window.end() - tail.size());
    EXPECT_EQ(std::u16string(window.begin(), tail.size()), tail);
    if (!window.AtTextEnd()) EXPECT_GT(static_cast<std::size_t>(window.end() - window.begin()), tail.size());
    text.resize(text.size() - tail.size());
  }
}

TEST(TextWindowTest, PiecesJoinIntoTheTextOfOneDecode) {
  // Every string of up to four tokens, so that every pair of neighbours meets at every
  // cut a window can make.
  std::vector<std::string> strings = {""};
  for (std::size_t length = 0, from = 0; length < 4; ++length) {
    const std::size_t to = strings.size();
    for (std::size_t i = from; i < to; ++i) {
      for (const std::string& token : Tokens()) strings.push_back(strings[i] + token);
    }
    from = to;
  }
  for (const std::string& bytes : strings) {
    const std::u16string whole = WholeText(bytes);
    for (std::size_t window : {1, 2, 3, 5, 7}) {
      for (std::size_t kept : {0, 2}) {
        const std::u16string windowed = WindowedText(bytes, window, kept);
        if (windowed != whole) {
          ADD_FAILURE() << "window " << window << ", kept " << kept << ", bytes of size " << bytes.size() << ": "
                        << EncodeUtf8(windowed) << " instead of " << EncodeUtf8(whole);
          return;
        }
      }
    }
  }
}

TEST(TextWindowTest, SkipsTheByteOrderMarkAndCopiesUtf16Whole) {
  EXPECT_EQ(WindowedText("\xEF\xBB\xBF<a>\xC3\xA9</a>\r", 2, 1), u"<a>\u00E9</a>");
  const std::string utf16("\xFF\xFE<\0a\0\r\0", 8);
  TextWindow window(1);
  window.Open(utf16.data(), utf16.size());
  EXPECT_TRUE(window.AtTextEnd());
  EXPECT_EQ(std::u16string(window.begin(), window.end()), u"<a");
}

// Records every callback, and at each end tag the local name and the attribute names of
// the element's record as they read then, long after the window held its start tag.
class WindowRecorder : public test::EventRecorder {
 public:
  void StartElement(const std::u16string& ns, std::u16string_view local, std::u16string_view qname,
                    const AttributeMap& attributes) override {
    EventRecorder::StartElement(ns, local, qname, attributes);
    open_.push_back(&attributes);
  }
  void EndElement(const std::u16string& ns, std::u16string_view local, std::u16string_view qname) override {
    events.push_back("names " + EncodeUtf8(local) + Names(*open_.back()));
    open_.pop_back();
    EventRecorder::EndElement(ns, local, qname);
  }
  static std::string Names(const AttributeMap& attributes) {
    std::string line;
    for (const XmlAttribute& a : attributes) {
      line += " " + EncodeUtf8(a.qualifiedName) + "|" + EncodeUtf8(a.localName) + "|" + EncodeUtf8(a.Key());
    }
    return line;
  }

 private:
  std::vector<const AttributeMap*> open_;
};

Events Read(const std::string& document, std::size_t windowUnits) {
  WindowRecorder recorder;
  XmlReader reader(windowUnits);
  try {
    reader.Parse(std::string(document), &recorder);
    recorder.events.push_back("root" + WindowRecorder::Names(reader.Root()->attributes));
  } catch (const XmlSyntaxError& error) {
    recorder.events.push_back("error " + std::to_string(error.line));
  }
  return recorder.events;
}

// Stops at the first window that reads the document differently, with the events of both.
void ExpectSameInEveryWindow(const std::string& document, std::initializer_list<std::size_t> windows) {
  const Events whole = Read(document, kWholeWindow);
  for (std::size_t window : windows) {
    const Events windowed = Read(document, window);
    if (windowed == whole) continue;
    std::ostringstream message;
    message << "window " << window << " reads differently:\n";
    for (std::size_t i = 0; i < std::max(whole.size(), windowed.size()); ++i) {
      message << "  " << (i < whole.size() ? whole[i] : "-") << "  //  " << (i < windowed.size() ? windowed[i] : "-")
              << "\n";
    }
    ADD_FAILURE() << message.str();
    return;
  }
}

// Every kind of construct, each also broken just where a window may end.
const char* const kDocuments[] = {
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<!DOCTYPE r [ <!ENTITY e \"x\"> <!ELEMENT r ANY> ]>\n"
    "<!-- before -->\n<?pi  data ?>\n"
    "<r xmlns='D' xmlns:p='P' b='2'a=\"1&amp;\r\n&#x41;&#66;\" p:c='3'>\r\n"
    "  text &lt;&gt;&amp;&apos;&quot; <!-- c --> more\r\r<p:c p:x='&#x10041;'/>\n"
    "  <![CDATA[<&amp;\r\n]]>]]><d xmlns:p='P2' p:y='y'>]]> x</d>\n"
    "  <e xmlns=''><f/></e>\n"
    "</r >\r\n<!-- after --> trailing <ignored/>",
    "<a\r\nx\r\n=\r\n'1'\r\n></a\r\n>",
    "<long:name xmlns:long='urn:x' attribute='value'>&amp;<child.name/>&quot;</long:name>",
    "<a>]</a>",
    "<a>]]</a>",
    "<a>x]]>y</a>",
    "<a><b/>]]></a>",
    "<a>&#X41;</a>",
    "<a>&#65;&#x42;&#;</a>",
    "<a>&amp</a>",
    "<a>&nbsp;</a>",
    "<a x='1'\n y='2'\n\n x='3'/>",
    "<a x='<'/>",
    "<a x/>",
    "<a / >",
    "<a><!-- a -- b --></a>",
    "<a><!-- never closed </a>",
    "<a><![CDATA[\x01]]></a>",
    "<a><![CDATA[never closed</a>",
    "<a></A>",
    "<a>\n\n",
    "<?pi never closed",
    "<!DOCTYPE a [ never closed",
    "<!DOCTYPE>",
    "<?>",
    "<a>\n<p:b/></a>",
    "<a xmlns:p='u' xmlns:q='u' p:x='1' q:x='2'/>",
    "<p:a:b xmlns:p='u'/>",
    "<r><a xmlns:p='u'/><p:b/></r>",
    "<a>\r\n\r\n<</a>",
    "<a>\r\r<</a>",
    "<a></a \n>",
    "<a/>",
    "<a/",
    "<a",
    "<",
    "",
    "   \r\n",
    "<a>x</a>\r",
    "<a>x\r",
};

TEST(TextWindowTest, ReadsEveryConstructAsTheWholeTextDoes) {
  for (const char* document : kDocuments) {
    SCOPED_TRACE(document);
    ExpectSameInEveryWindow(document, {1, 2, 3, 7, 64});
  }
}

// Every token at every offset of a document holding every construct, so that each kind
// of sequence meets each construct and each window edge.
TEST(TextWindowTest, ReadsEverySequenceAtEveryOffsetAsTheWholeTextDoes) {
  const std::string base = kDocuments[0];
  for (const std::string& token : Tokens()) {
    for (std::size_t offset = 0; offset <= base.size(); ++offset) {
      std::string document = base;
      document.insert(offset, token);
      SCOPED_TRACE("offset " + std::to_string(offset) + " of token of size " + std::to_string(token.size()));
      ExpectSameInEveryWindow(document, {1, 2, 3, 7});
      if (HasFailure()) return;
    }
  }
}

TEST(TextWindowTest, ReadsConstructsLargerThanTheWindow) {
  const std::string large(300000, 'x');
  std::string lines;
  for (int i = 0; i < 20000; ++i) lines += "line \xE2\x82\xAC\r\n";
  const std::string documents[] = {
      "<a v='" + large + "'/>",      "<a v='" + lines + "&amp;'/>",
      "<a>" + lines + "</a>",        "<a><!--" + large + "--></a>",
      "<a><?pi " + large + "?></a>", "<a><![CDATA[" + lines + "]]></a>",
      "<a><" + large + "/></a>",     "<a " + large + "='1'/>",
      "<a><b/>" + lines + "]]></a>", "<a v='" + large + "'><![CDATA[" + large + "]]>" + lines + "<!--" + large,
  };
  for (const std::string& document : documents) {
    SCOPED_TRACE(document.substr(0, 20));
    ExpectSameInEveryWindow(document, {1, 64, 4096});
  }
}

TEST(TextWindowTest, ReadsEveryCorpusDocumentAsTheWholeTextDoes) {
  const auto corpus = test::CorpusDir();
  if (!corpus) GTEST_SKIP() << "the shared corpus folder is absent";
  for (const std::string& path : test::CorpusDocuments(*corpus)) {
    SCOPED_TRACE(path);
    std::ifstream in(*corpus + "/" + path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    ExpectSameInEveryWindow(bytes.str(), {64, 4096});
  }
}

}  // namespace
}  // namespace kx
