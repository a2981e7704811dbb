// The reader's edge cases: decoding, line counting, references, markup that must fail,
// text collection around children, and the prefix-mapping callbacks.
#include "xml/xml_reader.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "xml/event_recorder.h"
#include "xml/xml_syntax_error.h"

namespace kx {
namespace {

using test::EventRecorder;
using Events = std::vector<std::string>;

// Parses with a recorder keeping only the chosen kinds of event and returns them in order. A
// syntax error is not caught here, so it fails the calling test.
Events Read(const std::string& bytes, unsigned kinds) {
  EventRecorder recorder(kinds);
  XmlReader reader;
  reader.Parse(bytes.data(), bytes.size(), &recorder);
  return recorder.events;
}

// The line a syntax error reports, or nothing when the document reads.
std::optional<std::uint32_t> ErrorLine(const std::string& bytes) {
  // Only errors are recorded. A failing document must give exactly one fatal event at the
  // exception's line; one that reads must give none.
  EventRecorder recorder(EventRecorder::kErrors);
  XmlReader reader;
  try {
    reader.Parse(bytes.data(), bytes.size(), &recorder);
  } catch (const XmlSyntaxError& error) {
    EXPECT_EQ(recorder.events, Events{"fatal " + std::to_string(error.line)});
    return error.line;
  }
  EXPECT_TRUE(recorder.events.empty());
  return std::nullopt;
}

// Writes the matching byte order mark (FE FF for big-endian, FF FE for little-endian), then each
// unit as two bytes: 'x' (0x0078) becomes 00 78 or 78 00. Units are copied as given, so text
// outside the BMP must already be surrogate pairs.
std::string Utf16(const std::u16string& text, bool bigEndian) {
  std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
  for (char16_t unit : text) {
    const char high = static_cast<char>(unit >> 8), low = static_cast<char>(unit & 0xFF);
    bytes += bigEndian ? std::string{high, low} : std::string{low, high};
  }
  return bytes;
}

TEST(XmlReaderTest, CollectsTextOfEachElement) {
  struct Case {
    const char* description;
    std::string document;
    Events texts;
  };
  // An element's text is reported once, at its end, after its children's. So "<a>1<b>2</b>3</a>"
  // gives "text 2", then "text 13", and an element without text reports none. In the last row
  // 65601 is 0x10041, whose low 16 bits 0x41 are "A".
  const Case cases[] = {
      {"text around a child goes to the parent after the child", "<a>1<b>2</b>3</a>", {"text 2", "text 13"}},
      {"references", "<a>a&#x41;b&#66;&lt;&gt;&amp;&apos;&quot;</a>", {"text aAbB<>&'\""}},
      {"no second pass over references", "<a>&amp;lt;</a>", {"text &lt;"}},
      {"a comment does not split the text", "<a>p<!-- c -->q</a>", {"text pq"}},
      {"CDATA is copied without replacement", "<a>x<![CDATA[<&amp;\t>]]>y</a>", {"text x<&amp;\t>y"}},
      {"]]> at the start of the content is text", "<a>]]>y</a>", {"text ]]>y"}},
      {"]]> right after a construct is text", "<a>&amp;]]><b/>]]></a>", {"text &]]>]]>"}},
      {"CR LF and lone CR read as LF", "<a>1\r\n2\r3\n4</a>", {"text 1\n2\n3\n4"}},
      {"whitespace is never trimmed", "<a> <b/> </a>", {"text   "}},
      {"an empty element reports no text", "<a></a>", {}},
      {"values wrap in 32 bits and keep 16", "<a>&#65601;</a>", {"text A"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.description);
    // Only text events are recorded.
    EXPECT_EQ(Read(c.document, EventRecorder::kText), c.texts);
  }
}

TEST(XmlReaderTest, ReportsElementsAttributesAndInstructions) {
  const std::string document =
      "<?xml version=\"1.0\"?>\n"
      "<!DOCTYPE r [ <!ENTITY e \"x\"> <!ELEMENT r ANY> ]>\n"
      "<!-- before -->\n"
      "<r b='2'a=\"1&amp;\r\n\">\n"
      "  <?target  some data ?>\n"
      "  <c/>\n"
      "</r >\n"
      "<!-- after --> trailing text <second/>";
  // The XML declaration comes as a processing instruction with target xml, while the DOCTYPE and
  // comments give no event. Attributes are listed in key order ([ra] before [rb], though b came
  // first), and CR LF in a value reads as LF. The instruction's data keeps its trailing space, and
  // the root's text is the whitespace around its children. Nothing after the root's end tag is
  // reported.
  const Events expected = {
      "startDocument",
      "pi xml|version=\"1.0\"",
      "start {}r r [ra]=1&\n [rb]=2",
      "pi target|some data ",
      "start {}c c",
      "end c",
      "text \n  \n  \n",
      "end r",
      "endDocument",
  };
  // Prefix-mapping events are left out.
  EXPECT_EQ(Read(document, EventRecorder::kAll & ~EventRecorder::kPrefixes), expected);
}

TEST(XmlReaderTest, DecodesByteOrderMarksAndUtf16) {
  const std::u16string document = u"<\u0430\u0431 x='\u00E9'>\u4E2D\u6587</\u0430\u0431>";
  const Events expected = {"start {}\u0430\u0431 \u0430\u0431 [\u0430\u0431x]=\u00E9", "text \u4E2D\u6587",
                           "end \u0430\u0431"};
  const unsigned kinds = EventRecorder::kElements | EventRecorder::kText;
  const std::string utf8 = "<\xD0\xB0\xD0\xB1 x='\xC3\xA9'>\xE4\xB8\xAD\xE6\x96\x87</\xD0\xB0\xD0\xB1>";
  // The events are the same whether the bytes are UTF-8, UTF-8 behind its byte order mark, or
  // UTF-16 in either byte order.
  EXPECT_EQ(Read(utf8, kinds), expected);
  EXPECT_EQ(Read("\xEF\xBB\xBF" + utf8, kinds), expected);
  EXPECT_EQ(Read(Utf16(document, false), kinds), expected);
  EXPECT_EQ(Read(Utf16(document, true), kinds), expected);
  // Greek and CJK letters start names as well as Cyrillic ones do.
  EXPECT_EQ(Read("<\xCE\xB1\xE5\xAD\x97/>", EventRecorder::kElements),
            (Events{"start {}\xCE\xB1\xE5\xAD\x97 \xCE\xB1\xE5\xAD\x97", "end \xCE\xB1\xE5\xAD\x97"}));
}

TEST(XmlReaderTest, InvalidUtf8EndsTheText) {
  // Cut after the root: the rest is never read, so the document still succeeds.
  EXPECT_EQ(ErrorLine("<a>x</a>\xC0\x80 junk"), std::nullopt);
  // Cut inside the root: fails on the line of the cut.
  EXPECT_EQ(ErrorLine("<a>\n\nx\x80y</a>"), 3u);
  EXPECT_EQ(ErrorLine("<a>\n\xC0\x80</a>"), 2u);
  // A zero byte ends the text too.
  EXPECT_EQ(ErrorLine(std::string("<a>\n\0</a>", 9)), 2u);
}

// A row's line is where the reader reports the error, or nullopt when the document reads. Entities
// declared in a DOCTYPE are not used for references, and a duplicate is reported on the line of
// its second occurrence. The many-attribute rows repeat the checks on lists longer than the short
// ones. An element name starting with ':' reads, but ':c' on an attribute fails.
TEST(XmlReaderTest, SyntaxErrorsReportTheirLine) {
  struct Case {
    const char* description;
    std::string document;
    std::optional<std::uint32_t> line;
  };
  const Case cases[] = {
      {"empty document", "", 1},
      {"text instead of a root", "hello", 1},
      {"hex reference needs a small x", "<a>\n&#X41;</a>", 2},
      {"unknown entity", "<a>&nbsp;</a>", 1},
      {"named reference without semicolon", "<a>&amp</a>", 1},
      {"reference without digits", "<a>&#;</a>", 1},
      {"entity declared in the DOCTYPE is unknown", "<!DOCTYPE a [<!ENTITY e 'x'>]><a>&e;</a>", 1},
      {"duplicate attribute, line of the second", "<a x='1'\n y='2'\n\n x='3'/>", 4},
      {"attributes without space between them are fine", "<a x='1'y='2'/>", std::nullopt},
      {"]]> inside content", "<a>\nx]]>y</a>", 2},
      {"-- inside a comment", "<a><!-- a -- b --></a>", 1},
      {"comment never closed", "<a><!-- a </a>", 1},
      {"control character in CDATA", "<a><![CDATA[\x01]]></a>", 1},
      {"CDATA keeps tab, CR and LF", "<a><![CDATA[\t\r\n]]></a>", std::nullopt},
      {"end tag differs in case", "<a></A>", 1},
      {"end tag differs in prefix", "<p:a xmlns:p='u' xmlns:q='u'></q:a>", 1},
      {"whitespace before the end tag's bracket", "<a></a \n>", std::nullopt},
      {"unclosed root", "<a>\n\n", 3},
      {"< inside an attribute value", "<a x='<'/>", 1},
      {"attribute without value", "<a x/>", 1},
      {"slash not followed by >", "<a / >", 1},
      {"text and a second element after the root are ignored", "<a/>text<b>", std::nullopt},
      {"CR LF counts one line", "<a>\r\n\r\n<</a>", 3},
      {"lone CR counts one line", "<a>\r\r<</a>", 3},
      {"undeclared element prefix", "<a>\n<p:b/></a>", 2},
      {"undeclared attribute prefix", "<a p:x='1'/>", 1},
      {"empty attribute prefix", "<a :x='1'/>", 1},
      {"second colon in an element name", "<p:a:b xmlns:p='u'/>", 1},
      {"second colon in an attribute name", "<a xmlns:p='u' p:x:y='1'/>", 1},
      {"two colons in a row in an attribute name", "<a xmlns:p='u' p::y='1'/>", 1},
      {"element name beginning with a colon has no prefix", "<:a:b :c='1'/>", 1},
      {"element name beginning with a colon reads", "<:a:b c='1'/>", std::nullopt},
      {"same key through two prefixes", "<a xmlns:p='u' xmlns:q='u' p:x='1' q:x='2'/>", 1},
      {"duplicate among many attributes, line of the second",
       "<a a1='' a2='' a3=''\n a4='' a5='' a6=''\n a7='' a8='' a9=''\n a3='' a1=''/>", 4},
      {"same key through two prefixes among many attributes",
       "<a xmlns:p='u' xmlns:q='u' a1='' a2='' a3='' a4='' a5='' a6='' a7='' p:x='1' q:x='2'/>", 1},
      {"many distinct attributes read", "<a a1='' a2='' a3='' a4='' a5='' a6='' a7='' a8='' a9='' a0=''/>",
       std::nullopt},
      {"prefix declared only on a sibling", "<r><a xmlns:p='u'/><p:b/></r>", 1},
      {"the xml prefix needs no declaration", "<a xml:lang='en'/>", std::nullopt},
      {"processing instruction never closed", "<?pi data", 1},
      {"DOCTYPE never closed", "<!DOCTYPE a [", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.description);
    EXPECT_EQ(ErrorLine(c.document), c.line);
  }
}

// Each start tag is followed by a line end, so tag number n sits on line n and the error line
// names the tag that failed.
TEST(XmlReaderTest, NestingDeeperThanTheLimitFails) {
  auto nested = [](std::size_t depth) {
    std::string document;
    for (std::size_t i = 0; i < depth; ++i) document += "<e>\n";
    for (std::size_t i = 0; i < depth; ++i) document += "</e>";
    return document;
  };
  // Exactly kMaxElementDepth levels still read.
  EXPECT_EQ(ErrorLine(nested(kMaxElementDepth)), std::nullopt);
  // One more fails at its own line. The 200000-deep case fails on that same line, so the reader
  // stops at the first tag past the limit.
  EXPECT_EQ(ErrorLine(nested(kMaxElementDepth + 1)), std::uint32_t(kMaxElementDepth + 1));
  // Far deeper than any stack would take if the limit were missing.
  EXPECT_EQ(ErrorLine(nested(200000)), std::uint32_t(kMaxElementDepth + 1));
}

// Unprefixed elements take the default namespace W. s is rebound to S2 on s:binding itself, and
// binding x and the default to '' gives an empty namespace. A prefixed attribute is keyed by
// namespace and local name (Sname); an unprefixed one by the element's namespace, the element's
// local name and its own name (Wportname). m='3' is an ordinary attribute, though m is also a
// prefix.
TEST(XmlReaderTest, ResolvesNamespacesAndKeysAttributes) {
  const std::string document =
      "<definitions xmlns='W' xmlns:s='S' xmlns:m='M'>"
      "<port name='p' s:name='q'/>"
      "<s:binding style='rpc' xmlns:s='S2'/>"
      "<x:y xmlns:x='' xmlns=''/>"
      "<few z='1' s:b='2' m='3'/>"
      "<many a9='9' a8='8' a7='7' a6='6' a5='5' a4='4' a3='3' s:a2='2' a1='1'/>"
      "</definitions>";
  // Entries come out sorted by key in both the three-attribute and the nine-attribute element.
  const Events expected = {
      "start {W}definitions definitions",
      "start {W}port port [Sname]=q [Wportname]=p",
      "end port",
      "start {S2}binding s:binding [S2bindingstyle]=rpc",
      "end s:binding",
      "start {}y x:y",
      "end x:y",
      "start {W}few few [Sb]=2 [Wfewm]=3 [Wfewz]=1",
      "end few",
      "start {W}many many [Sa2]=2 [Wmanya1]=1 [Wmanya3]=3 [Wmanya4]=4 [Wmanya5]=5 [Wmanya6]=6 [Wmanya7]=7 "
      "[Wmanya8]=8 [Wmanya9]=9",
      "end many",
      "end definitions",
  };
  // Only element events are recorded.
  EXPECT_EQ(Read(document, EventRecorder::kElements), expected);
}

TEST(XmlReaderTest, PrefixMappingCallbacksFollowTheScopes) {
  const std::string document =
      "<r xmlns='D' xmlns:a='A'>"
      "<c xmlns:a='A' xmlns:b='B'/>"
      "<d xmlns:a='A2' xmlns='D2'/>"
      "<e/>"
      "</r>";
  // Before every start tag the whole scope is mapped. r and d declare the default themselves and
  // get it mapped twice; c and e inherit it and get it once. At an end, bindings that ended are
  // unmapped and shadowed ones restored. r's end unmaps its default twice, matching its two maps.
  const Events expected = {
      "map =D",
      "map =D",
      "map a=A",
      "start r",
      // c re-declares a with the same URI: mapped, but neither ended nor restored.
      "map =D",
      "map a=A",
      "map b=B",
      "start c",
      "end c",
      "unmap b",
      // d changes the default and a: the default ends, a goes back to the parent's.
      "map =D2",
      "map =D2",
      "map a=A2",
      "start d",
      "end d",
      "unmap ",
      "restore a=A",
      // e declares nothing and inherits all.
      "map =D",
      "map a=A",
      "start e",
      "end e",
      "end r",
      "unmap ",
      "unmap ",
      "unmap a",
  };
  EventRecorder recorder(EventRecorder::kPrefixes | EventRecorder::kElements);
  XmlReader reader;
  reader.Parse(document.data(), document.size(), &recorder);
  // Start lines are cut to their last word. These elements' only attributes are namespace
  // declarations, which the start lines do not list, so that word is the qualified name.
  Events simplified;
  for (const std::string& e : recorder.events) {
    // rfind from position 0 can only match at the start, so this tests for the "start " prefix.
    if (e.rfind("start ", 0) == 0)
      simplified.push_back("start " + e.substr(e.rfind(' ') + 1));
    else
      simplified.push_back(e);
  }
  EXPECT_EQ(simplified, expected);
}

// Root() is null before the first parse and after a failed one. A successful parse leaves the
// root's record readable, and a null handler is accepted.
TEST(XmlReaderTest, KeepsTheRootRecordUntilTheNextParse) {
  XmlReader reader;
  EXPECT_EQ(reader.Root(), nullptr);
  const std::string first = "<p:r xmlns:p='P' a='1'>t<c/></p:r>";
  reader.Parse(first.data(), first.size(), nullptr);
  ASSERT_NE(reader.Root(), nullptr);
  EXPECT_EQ(*reader.Root()->namespaceUri, u"P");
  EXPECT_EQ(reader.Root()->text, u"t");
  // The single key of unprefixed attribute a on p:r joins namespace P, element name r and a into
  // "Pra".
  ASSERT_NE(reader.Root()->attributes.FindValue(u"Pra"), nullptr);
  EXPECT_EQ(*reader.Root()->attributes.FindValue(u"Pra"), u"1");
  const AttributeMap& attributes = reader.Root()->attributes;
  ASSERT_NE(attributes.FindValue(u"P", u"r", u"a"), nullptr);
  EXPECT_EQ(*attributes.FindValue(u"P", u"r", u"a"), u"1");
  // The three-part lookup joins its parts, so ("", "Pr", "a") lands on the same key and returns
  // the same pointer.
  EXPECT_EQ(attributes.FindValue(u"", u"Pr", u"a"), attributes.FindValue(u"Pra"));
  // An empty or a longer attribute name misses, because the key must match exactly.
  EXPECT_EQ(attributes.FindValue(u"P", u"r", u""), nullptr);
  EXPECT_EQ(attributes.FindValue(u"P", u"r", u"ab"), nullptr);
  // A reference to 0 yields the unit 0 inside the text.
  const std::string zero = "<r>a&#0;b</r>";
  reader.Parse(zero.data(), zero.size(), nullptr);
  // Unlike a zero byte, which ends the text, &#0; puts unit 0 into the text. The explicit length 3
  // keeps that unit in the expected string.
  EXPECT_EQ(reader.Root()->text, std::u16string(u"a\0b", 3));
  const std::string broken = "<r>";
  EXPECT_THROW(reader.Parse(broken.data(), broken.size(), nullptr), XmlSyntaxError);
  // The failed parse also drops the previous root.
  EXPECT_EQ(reader.Root(), nullptr);
}

// Attributes found by key whether the record lists them in document order (a short
// list, sorted on the first search) or already sorted (a long one).
TEST(XmlReaderTest, FindsAttributesByKeyInEveryListLength) {
  // Three attributes, then the same three plus seven, so both list lengths are searched.
  const std::string documents[] = {
      "<r xmlns:s='S' z='1' s:b='2' m='3'/>",
      "<r xmlns:s='S' z='1' s:b='2' m='3' a1='' a2='' a3='' a4='' a5='' a6='' a7=''/>",
  };
  for (const std::string& document : documents) {
    SCOPED_TRACE(document);
    XmlReader reader;
    reader.Parse(document.data(), document.size(), nullptr);
    const AttributeMap& attributes = reader.Root()->attributes;
    ASSERT_NE(attributes.FindValue(u"rz"), nullptr);
    EXPECT_EQ(*attributes.FindValue(u"rz"), u"1");
    ASSERT_NE(attributes.FindValue(u"Sb"), nullptr);
    EXPECT_EQ(*attributes.FindValue(u"Sb"), u"2");
    ASSERT_NE(attributes.FindValue(u"", u"r", u"m"), nullptr);
    EXPECT_EQ(*attributes.FindValue(u"", u"r", u"m"), u"3");
    // b is prefixed, so its key is "Sb" and "rb" is absent.
    EXPECT_EQ(attributes.FindValue(u"rb"), nullptr);
    // z is unprefixed and keyed "rz", so namespace S with an empty element name finds nothing.
    EXPECT_EQ(attributes.FindValue(u"S", u"", u"z"), nullptr);
  }
}

}  // namespace
}  // namespace kx
