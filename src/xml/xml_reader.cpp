// The reader proper: input decoding, a cursor over 16-bit text with one function per
// construct, namespace processing of every start tag and the prefix-mapping callbacks.
// Every syntax error leaves through Fail(), which reports the line and throws it with
// the column and what was expected.
#include "xml/xml_reader.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <initializer_list>
#include <new>
#include <string>

#include "base/utf8.h"
#include "xml/char_class.h"
#include "xml/namespaces.h"
#include "xml/xml_syntax_error.h"

namespace kx {

namespace {

// The prefix "xml" is bound by definition; documents use xml:lang without declaring it.
const std::u16string kXmlNamespace(ns::kXml);

// Thrown by a scan that reaches the end of the window before the end of the text: the
// construct being read is read again from its start once the window holds more of it.
// Handlers are called only once a construct is complete, so none is called twice.
struct WindowEnd {};

// The ASCII units at which the scan of a run of text stops, one bit per kind of run.
enum RunStop : std::uint8_t {
  kStopsValue = 1,    // attribute values: quotes, '<', '&', line ends
  kStopsContent = 2,  // character data: '<', '&', ']', line ends
};

constexpr std::array<std::uint8_t, 128> BuildRunStops() {
  std::array<std::uint8_t, 128> stops{};
  for (char16_t c : {u'\0', u'"', u'\'', u'<', u'&', u'\r', u'\n'}) stops[c] |= kStopsValue;
  for (char16_t c : {u'\0', u'<', u'&', u']', u'\r', u'\n'}) stops[c] |= kStopsContent;
  return stops;
}

constexpr std::array<std::uint8_t, 128> kRunStops = BuildRunStops();

// The highest unit that stops a run of each kind: every unit above it is stepped over
// with one comparison, letters among them.
constexpr char16_t HighestStop(RunStop kind) { return kind == kStopsValue ? u'<' : u']'; }

// Steps over the units that do not stop a run of the kind; the zero unit after the text
// stops every kind.
template <RunStop kKind>
inline const char16_t* SkipRun(const char16_t* at) {
  while (*at > HighestStop(kKind) || (kRunStops[*at] & kKind) == 0) ++at;
  return at;
}

// The second unit of a surrogate pair, which columns do not count.
bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

bool IsLineEnd(char16_t c) { return c == u'\n' || c == u'\r'; }

// What the reader expected where it stopped, for the errors that name nothing they found.
constexpr const char kNoRoot[] = "the document has no root element";
constexpr const char kExpectedRoot[] = "expected '<' and the root element";
constexpr const char kUnclosedComment[] = "the document ends inside a comment: expected '-->'";
constexpr const char kDashesInComment[] = "'--' inside a comment: expected '>' after it";
constexpr const char kUnclosedInstruction[] = "the document ends inside a processing instruction: expected '?>'";
constexpr const char kUnclosedDoctype[] = "the document ends inside the DOCTYPE declaration: expected '>'";
constexpr const char kExpectedElementName[] = "expected an element name after '<'";
constexpr const char kUnclosedStartTag[] = "the document ends inside a start tag: expected '>'";
constexpr const char kExpectedTagEnd[] = "expected '>' or '/>' to end the start tag";
constexpr const char kExpectedTagEndAfterValue[] = "expected '>', '/>' or another attribute after the attribute value";
constexpr const char kExpectedEmptyTagEnd[] = "expected '>' after '/' in the start tag";
constexpr const char kExpectedEquals[] = "expected '=' after the attribute name";
constexpr const char kExpectedQuote[] = "expected an attribute value in quotes after '='";
constexpr const char kUnclosedValue[] = "the document ends inside an attribute value: expected its closing quote";
constexpr const char kLessThanInValue[] = "'<' is not allowed in an attribute value: expected its closing quote";
constexpr const char kExpectedDigits[] = "expected digits in the character reference";
constexpr const char kExpectedReferenceEnd[] = "expected ';' to end the character reference";
constexpr const char kExpectedEntityName[] = "expected an entity name or '#' after '&'";
constexpr const char kExpectedEntityEnd[] = "expected ';' after the entity name";
constexpr const char kCDataEndInText[] = "']]>' is not allowed in character data";
constexpr const char kExpectedMarkup[] =
    "expected a comment, a CDATA section, a processing instruction or an element after '<'";
constexpr const char kExpectedEndTagName[] = "expected an element name after '</'";
constexpr const char kExpectedEndTagEnd[] = "expected '>' to end the end tag";
constexpr const char kUnclosedCData[] = "the document ends inside a CDATA section: expected ']]>'";
constexpr const char kBadCDataChar[] = "a control character is not allowed in a CDATA section";

// A name of the document as an error text shows it.
struct Unquoted {
  std::u16string_view name;
};

// One piece of an error text that names what it found: words, a name of the document in
// quotes, a name as it stands, or a number. The pieces are trivial to make, so that the
// reading functions only pass them on; the text is put together, in UTF-8, only when the
// error is raised.
class TextPiece {
 public:
  TextPiece(const char* words) : words_(words) {}
  TextPiece(std::u16string_view name) : name_(name), kind_(Kind::Quoted) {}
  TextPiece(Unquoted name) : name_(name.name), kind_(Kind::Name) {}
  TextPiece(std::uint64_t number) : number_(number), kind_(Kind::Number) {}

  void AppendTo(std::string& text) const {
    switch (kind_) {
      case Kind::Words: text += words_; return;
      case Kind::Quoted:
        text += '\'';
        text += EncodeUtf8(name_);
        text += '\'';
        return;
      case Kind::Name: text += EncodeUtf8(name_); return;
      case Kind::Number: text += std::to_string(number_); return;
    }
  }

 private:
  enum class Kind { Words, Quoted, Name, Number };
  const char* words_ = "";
  std::u16string_view name_;
  std::uint64_t number_ = 0;
  Kind kind_ = Kind::Words;
};

bool IsCDataChar(char16_t c) { return !IsControl(c) || c == u'\r' || c == u'\n' || c == u'\t'; }

constexpr std::uint64_t kEmptyScopeId = 1;

// A name of a start tag as scanned, with where its first colon stands, so that namespace
// processing need not look for the colons again.
struct ScannedName {
  std::u16string_view name;
  std::size_t colon = std::u16string_view::npos;  // the first colon
  bool manyColons = false;                        // whether another one follows it
};

// The scope of an element below no declaration.
const PrefixScope kNoPrefixes;

// Up to this many attributes, duplicates are looked for by comparing every pair, which
// for a short list costs less than sorting it; the list then stays in document order
// until someone needs it in key order. Longer lists are sorted and compared neighbour to
// neighbour.
constexpr std::size_t kMaxPairwiseAttributes = 8;

// Orders names as the standard comparison does; names mostly differ in their first unit.
inline bool NameLess(std::u16string_view a, std::u16string_view b) {
  if (!a.empty() && !b.empty() && a[0] != b[0]) return a[0] < b[0];
  return CompareUnits(a, b) < 0;
}

// Scope identifiers are unique for the life of the process, so a handler that kept one
// from an earlier element can never mistake a new scope for it.
std::uint64_t NewScopeId() {
  static std::atomic<std::uint64_t> last{kEmptyScopeId};
  return ++last;
}

}  // namespace

// One parse of the text of a window. The cursor is a position in the window; Next()
// reads one character with line ends folded to LF, and Back() undoes the last Next().
// A zero unit follows the window and stops every scan; where it is the end of the window
// and not of the text, the scan calls Stall() and the construct is read again after
// Slide(). The window never ends between the CR and LF of a pair.
class XmlParser {
 public:
  XmlParser(TextWindow& window, XmlContentHandler* handler, std::vector<std::unique_ptr<XmlElement>>& pool,
            XmlHandlerFailure& handlerFailure)
      : window_(window), handler_(handler), pool_(pool), handlerFailure_(handlerFailure) {
    TakeWindow();
  }

  void ParseDocument();

 private:
  // Cursor.
  char16_t Next();
  void Back();
  bool Match(std::u16string_view literal);
  bool MatchChar(char16_t c);
  // Errors are rare: their code stays out of the reading functions, which only call it.
  [[noreturn, gnu::cold, gnu::noinline]] void Fail(const char* expected, const char16_t* at);
  [[noreturn, gnu::cold, gnu::noinline]] void FailNaming(const char16_t* at, std::initializer_list<TextPiece> pieces);
  std::uint32_t ColumnAt(const char16_t* at) const;
  std::size_t CharsFromLineStart(const char16_t* at) const;
  [[gnu::cold, gnu::noinline]] void NoteHandlerFailure(const XmlElement& element);
  [[noreturn]] void Stall();
  void SkipWhitespace();
  bool ReadName(std::u16string_view& name);
  bool ScanName(std::u16string_view& name);
  bool ScanQualifiedName(ScannedName& scanned);
  bool AtLiteral(const char16_t* at, std::u16string_view literal) const;

  // Window.
  void TakeWindow();
  void Slide(const char16_t* keep, std::size_t openRecords);
  template <class Read>
  auto ReadWhole(std::size_t openRecords, Read read);

  // Constructs.
  void ParseMiscellany(std::size_t openRecords);
  bool ParseComment();
  bool ParseProcessingInstruction();
  bool ParseDoctype();
  bool ParseElement(const XmlElement* parent, std::size_t depth);
  void ParseOpenedElement(const XmlElement* parent, std::size_t depth);
  void ParseAttributes(XmlElement& element);
  bool ReadAttributeValue(std::u16string& value);
  char16_t ReadReference();
  void ParseContent(XmlElement& element, std::size_t depth, std::uint32_t startLine);
  void ParseEndTag(const XmlElement& element, std::uint32_t startLine);
  bool ParseCData(std::u16string& text);

  // Namespaces.
  void CheckDuplicateNames(AttributeMap& attributes);
  void ProcessNamespaces(XmlElement& element, const XmlElement* parent, const ScannedName& qname);
  [[noreturn, gnu::cold, gnu::noinline]] void FailSameKey(const XmlAttribute& first, const XmlAttribute& second);
  bool DeclarePrefixes(XmlElement& element);
  const std::u16string* LookupPrefix(const XmlElement& element, std::u16string_view prefix);
  void StartScope(const XmlElement& element, const XmlElement* parent);
  void EndScope(const XmlElement& element, const XmlElement* parent);
  static bool DefaultChanged(const XmlElement& element, const XmlElement* parent);

  XmlElement& RecordAt(std::size_t depth);

  TextWindow& window_;
  const char16_t* pos_ = nullptr;
  const char16_t* end_ = nullptr;
  const char16_t* limit_ = nullptr;    // end_ while the text goes on behind it, else null
  const char16_t* slideAt_ = nullptr;  // where content slides the window; past end_ at the end of the text
  std::uint32_t line_ = 1;
  // The characters of the line before the start of the window, which a slide dropped;
  // only errors read it.
  std::size_t windowStartChars_ = 0;
  const char16_t* prevPos_ = nullptr;
  std::uint32_t prevLine_ = 1;
  XmlContentHandler* handler_;
  std::vector<std::unique_ptr<XmlElement>>& pool_;
  XmlHandlerFailure& handlerFailure_;
  std::vector<std::uint32_t> attributeLines_;  // line of each attribute of the start tag being read
  std::vector<PrefixBinding> declarations_;    // of the start tag being read
  std::uint64_t cachedScope_ = 0;
  std::u16string_view cachedPrefix_;  // a view into the window, forgotten when it slides
  const std::u16string* cachedUri_ = nullptr;
};

char16_t XmlParser::Next() {
  prevPos_ = pos_;
  prevLine_ = line_;
  if (pos_ >= end_) {
    if (pos_ == limit_) Stall();
    return 0;
  }
  const char16_t c = *pos_++;
  if (c == u'\n') {
    ++line_;
  } else if (c == u'\r') {
    if (pos_ < end_ && *pos_ == u'\n') ++pos_;
    ++line_;
    return u'\n';
  }
  return c;
}

// Undoes the last Next(), line count included, so a line end read twice counts once.
void XmlParser::Back() {
  pos_ = prevPos_;
  line_ = prevLine_;
}

bool XmlParser::Match(std::u16string_view literal) {
  const char16_t* savedPos = pos_;
  const std::uint32_t savedLine = line_;
  for (char16_t expected : literal) {
    if (Next() != expected) {
      pos_ = savedPos;
      line_ = savedLine;
      return false;
    }
  }
  return true;
}

bool XmlParser::MatchChar(char16_t c) {
  if (Next() == c) return true;
  Back();
  return false;
}

bool XmlParser::AtLiteral(const char16_t* at, std::u16string_view literal) const {
  if (std::size_t(end_ - at) < literal.size()) {
    if (limit_ != nullptr) throw WindowEnd{};
    return false;
  }
  return std::equal(literal.begin(), literal.end(), at);
}

void XmlParser::Fail(const char* expected, const char16_t* at) {
  if (handler_ != nullptr) handler_->FatalError(line_);
  throw XmlSyntaxError{line_, ColumnAt(at), expected};
}

void XmlParser::FailNaming(const char16_t* at, std::initializer_list<TextPiece> pieces) {
  if (handler_ != nullptr) handler_->FatalError(line_);
  // Without memory for the text the error is still the syntax error, told without it.
  std::string detail;
  try {
    for (const TextPiece& piece : pieces) piece.AppendTo(detail);
  } catch (const std::bad_alloc&) {
    detail.clear();
  }
  throw XmlSyntaxError{line_, ColumnAt(at), "", std::move(detail)};
}

// The column of the unit at, found only when an error is raised by scanning back to the
// start of its line. A line end that the line count already holds puts the position at
// the start of the next line, the line reported.
std::uint32_t XmlParser::ColumnAt(const char16_t* at) const {
  if (at == nullptr || at < window_.begin() || at > end_) return 0;
  if (at < pos_ && IsLineEnd(*at)) return 1;
  return static_cast<std::uint32_t>(CharsFromLineStart(at) + 1);
}

// The characters from the start of the line up to at, the part of the line that a slide
// dropped included.
std::size_t XmlParser::CharsFromLineStart(const char16_t* at) const {
  const char16_t* const begin = window_.begin();
  std::size_t chars = 0;
  const char16_t* p = at;
  for (; p > begin && !IsLineEnd(p[-1]); --p) {
    if (!IsLowSurrogate(p[-1])) ++chars;
  }
  return p == begin ? windowStartChars_ + chars : chars;
}

// Keeps where the reader stood when a handler's exception ended the parse: the tag read
// last, which a handler is only called right after. Its '<' is the last one before the
// cursor, since no tag holds another '<', and the line ends between them tell its line;
// working that out here costs the parse nothing. Nothing here may replace the
// exception: a name that cannot be copied is left out.
void XmlParser::NoteHandlerFailure(const XmlElement& element) {
  const char16_t* at = pos_;
  std::uint32_t lineEnds = 0;
  while (at > window_.begin() && *--at != u'<') {
    if (*at == u'\n' || (*at == u'\r' && at[1] != u'\n')) ++lineEnds;
  }
  const bool found = *at == u'<';
  handlerFailure_.line = found ? line_ - lineEnds : line_;
  handlerFailure_.column = found ? ColumnAt(at) : 0;
  try {
    handlerFailure_.element.assign(element.qualifiedName);
  } catch (...) {
    handlerFailure_.element.clear();
  }
}

void XmlParser::Stall() { throw WindowEnd{}; }

void XmlParser::TakeWindow() {
  pos_ = prevPos_ = window_.begin();
  end_ = window_.end();
  limit_ = window_.AtTextEnd() ? nullptr : end_;
  // Past the zero unit after the text is the slot behind it, which no scan reaches.
  slideAt_ =
      limit_ == nullptr ? end_ + 1 : end_ - std::min(window_.SlideMargin(), static_cast<std::size_t>(end_ - pos_));
}

// Keeps the window from keep on and moves the cursor there. What outlives the units
// dropped is copied out first: the names of the open elements and of their attributes,
// whose records the reader and the handlers may still read.
void XmlParser::Slide(const char16_t* keep, std::size_t openRecords) {
  for (std::size_t depth = 0; depth < openRecords && depth < pool_.size(); ++depth) {
    pool_[depth]->CopyNames();
  }
  cachedScope_ = 0;
  windowStartChars_ = CharsFromLineStart(keep);
  window_.Slide(keep);
  TakeWindow();
}

// Runs read, which must call no handler before it has read its construct whole, again
// from the same place and line after each slide it needs.
template <class Read>
auto XmlParser::ReadWhole(std::size_t openRecords, Read read) {
  for (;;) {
    const char16_t* start = pos_;
    const std::uint32_t line = line_;
    try {
      return read();
    } catch (const WindowEnd&) {
      Slide(start, openRecords);
      line_ = line;
    }
  }
}

// White space is stepped over in place, counting the line ends; a CR goes through Next()
// so that CR LF counts once. Nothing calls Back() after a skip, so the position it would
// return to is left alone. The end of the window stops it like any other unit; the
// caller's next read tells whether the text goes on.
void XmlParser::SkipWhitespace() {
  for (;;) {
    const char16_t c = *pos_;
    if (c == u' ' || c == u'\t') {
      ++pos_;
    } else if (c == u'\n') {
      ++pos_;
      ++line_;
    } else if (c == u'\r') {
      Next();
    } else if (c > u' ' && c < 0x80) {
      return;
    } else if (IsSpace(c)) {  // the zero unit after the text is not white space
      ++pos_;
    } else {
      return;
    }
  }
}

// Names hold no line ends, so they are scanned straight off the text, one table lookup a
// character; the zero unit after the text ends every name. A name may go on behind the
// end of the window, so the scan stalls there.
bool XmlParser::ReadName(std::u16string_view& name) {
  const bool read = ScanName(name);
  if (pos_ == limit_) Stall();
  return read;
}

// The same for the names of a start tag, whose next read stalls at the end of the window
// before the names are used.
bool XmlParser::ScanName(std::u16string_view& name) {
  if (!IsXmlNameStart(*pos_)) return false;
  const char16_t* start = pos_++;
  while (IsXmlNameChar(*pos_)) ++pos_;
  name = std::u16string_view(start, static_cast<std::size_t>(pos_ - start));
  return true;
}

// The same, noting the colons on the way.
bool XmlParser::ScanQualifiedName(ScannedName& scanned) {
  if (!IsXmlNameStart(*pos_)) return false;
  const char16_t* start = pos_;
  const char16_t* colon = nullptr;
  bool manyColons = false;
  do {
    if (*pos_ == u':') {
      manyColons = colon != nullptr;
      if (colon == nullptr) colon = pos_;
    }
    ++pos_;
  } while (IsXmlNameChar(*pos_));
  scanned.name = std::u16string_view(start, static_cast<std::size_t>(pos_ - start));
  scanned.colon = colon == nullptr ? std::u16string_view::npos : static_cast<std::size_t>(colon - start);
  scanned.manyColons = manyColons;
  return true;
}

XmlElement& XmlParser::RecordAt(std::size_t depth) {
  while (pool_.size() <= depth) pool_.push_back(std::make_unique<XmlElement>());
  return *pool_[depth];
}

void XmlParser::ParseDocument() {
  if (handler_ != nullptr) handler_->StartDocument();
  do {
    ParseMiscellany(0);
  } while (ReadWhole(0, [this] { return ParseDoctype(); }));
  // Once the root's start tag is reported, its content reads every construct whole.
  if (!ReadWhole(0, [this] { return ParseElement(nullptr, 0); })) Fail(pos_ >= end_ ? kNoRoot : kExpectedRoot, pos_);
  // The root's record stays readable after the parse.
  ParseMiscellany(1);
  // Whatever follows the root element and its trailing comments is not read.
  if (handler_ != nullptr) handler_->EndDocument();
}

void XmlParser::ParseMiscellany(std::size_t openRecords) {
  for (;;) {
    const bool read = ReadWhole(openRecords, [this] {
      SkipWhitespace();
      return ParseComment() || ParseProcessingInstruction();
    });
    if (!read) return;
  }
}

// A comment ends at the first "--", which must be followed by '>'.
bool XmlParser::ParseComment() {
  if (!Match(u"<!--")) return false;
  for (;;) {
    if (Match(u"--")) break;
    if (Next() == 0) Fail(kUnclosedComment, prevPos_);
  }
  if (Next() != u'>') Fail(kDashesInComment, prevPos_);
  return true;
}

bool XmlParser::ParseProcessingInstruction() {
  if (!Match(u"<?")) return false;
  std::u16string_view target;
  // Without a target the "<?" stays consumed and whatever comes next fails.
  if (!ReadName(target)) return false;
  SkipWhitespace();
  std::u16string data;
  for (;;) {
    if (Match(u"?>")) break;
    const char16_t c = Next();
    if (c == 0) Fail(kUnclosedInstruction, prevPos_);
    data.push_back(c);
  }
  if (handler_ != nullptr) handler_->ProcessingInstruction(std::u16string(target), data);
  return true;
}

// The declaration is skipped, internal subset included; nothing in it is interpreted.
bool XmlParser::ParseDoctype() {
  if (!Match(u"<!DOCTYPE")) return false;
  SkipWhitespace();
  std::u16string_view name;
  if (!ReadName(name)) return false;
  SkipWhitespace();
  for (;;) {
    if (Match(u"<!")) {
      for (char16_t c = Next(); c != u'>'; c = Next()) {
        if (c == 0) Fail(kUnclosedDoctype, prevPos_);
      }
    } else if (MatchChar(u'>')) {
      return true;
    } else if (Next() == 0) {
      Fail(kUnclosedDoctype, prevPos_);
    }
  }
}

// Reads one element with everything inside it; false when no '<' starts one here.
bool XmlParser::ParseElement(const XmlElement* parent, std::size_t depth) {
  SkipWhitespace();
  if (!MatchChar(u'<')) return false;
  ParseOpenedElement(parent, depth);
  return true;
}

// The same after the '<', which content has already read.
void XmlParser::ParseOpenedElement(const XmlElement* parent, std::size_t depth) {
  const std::uint32_t startLine = line_;
  if (depth >= kMaxElementDepth) {
    FailNaming(pos_ - 1, {"elements nested more than ", std::uint64_t{kMaxElementDepth}, " deep"});
  }
  XmlElement& element = RecordAt(depth);
  ScannedName qname;
  if (!ScanQualifiedName(qname)) {
    if (pos_ == limit_) Stall();
    Fail(kExpectedElementName, pos_);
  }
  element.text.clear();
  ParseAttributes(element);
  ProcessNamespaces(element, parent, qname);
  // The end of the tag is read before the scope is announced, so that a slide cannot
  // announce it twice; it fails after, as the tag is read in order.
  const char16_t c = Next();
  const char16_t closing = c == u'/' ? Next() : 0;
  StartScope(element, parent);

  bool empty = false;
  if (c == u'/') {
    if (closing != u'>') Fail(closing == 0 ? kUnclosedStartTag : kExpectedEmptyTagEnd, prevPos_);
    empty = true;
  } else if (c != u'>') {
    Fail(c == 0 ? kUnclosedStartTag : !attributeLines_.empty() ? kExpectedTagEndAfterValue : kExpectedTagEnd, prevPos_);
  }
  // A handler's exception passes unchanged; the reader only notes where it stood.
  if (handler_ != nullptr) {
    try {
      handler_->StartElement(*element.namespaceUri, element.localName, element.qualifiedName, element.attributes);
    } catch (...) {
      NoteHandlerFailure(element);
      throw;
    }
  }
  if (!empty) {
    ParseContent(element, depth, startLine);
    if (!element.text.empty() && handler_ != nullptr) {
      try {
        handler_->Characters(element.text);
      } catch (...) {
        NoteHandlerFailure(element);
        throw;
      }
    }
  }
  if (handler_ != nullptr) {
    try {
      handler_->EndElement(*element.namespaceUri, element.localName, element.qualifiedName);
      EndScope(element, parent);
    } catch (...) {
      NoteHandlerFailure(element);
      throw;
    }
  }
}

void XmlParser::ParseAttributes(XmlElement& element) {
  AttributeMap& attributes = element.attributes;
  attributes.Clear();
  attributeLines_.clear();
  for (;;) {
    SkipWhitespace();
    if (!IsXmlNameStart(*pos_)) {
      if (pos_ == limit_) Stall();
      break;
    }
    XmlAttribute& attribute = attributes.Append();
    ScannedName name;
    ScanQualifiedName(name);
    attribute.qualifiedName = name.name;
    attribute.localName = name.colon == std::u16string_view::npos ? name.name : name.name.substr(name.colon + 1);
    attribute.colons = name.colon == std::u16string_view::npos ? 0 : name.manyColons ? 2 : 1;
    SkipWhitespace();
    if (!MatchChar(u'=')) Fail(pos_ >= end_ ? kUnclosedStartTag : kExpectedEquals, pos_);
    SkipWhitespace();
    if (!ReadAttributeValue(attribute.value)) Fail(pos_ >= end_ ? kUnclosedStartTag : kExpectedQuote, pos_);
    attributeLines_.push_back(line_);
  }
  CheckDuplicateNames(attributes);
}

// Two attributes with the same name fail at the line where the second of them was read,
// as a check at each attribute would. A long list is left sorted by qualified name.
void XmlParser::CheckDuplicateNames(AttributeMap& attributes) {
  auto& order = attributes.order_;
  const auto& slots = attributes.slots_;
  if (order.size() < 2) return;
  if (order.size() <= kMaxPairwiseAttributes) {
    // Still in document order: the first name that repeats an earlier one is the second
    // of its pair to be read.
    for (std::size_t i = 1; i < order.size(); ++i) {
      for (std::size_t j = 0; j < i; ++j) {
        if (!SameView(slots[order[i]].qualifiedName, slots[order[j]].qualifiedName)) continue;
        line_ = attributeLines_[order[i]];
        const std::u16string_view repeated = slots[order[i]].qualifiedName;
        FailNaming(repeated.data(), {"attribute ", repeated, " appears twice in the start tag"});
      }
    }
    attributes.sorted_ = false;
    return;
  }
  // Names are short and mostly differ early, where the inline comparison settles them.
  SortSlots(order,
            [&](std::uint32_t a, std::uint32_t b) { return NameLess(slots[a].qualifiedName, slots[b].qualifiedName); });
  std::uint32_t firstRepeat = UINT32_MAX;
  for (std::size_t i = 1; i < order.size(); ++i) {
    if (slots[order[i]].qualifiedName == slots[order[i - 1]].qualifiedName) {
      firstRepeat = std::min(firstRepeat, order[i]);
    }
  }
  if (firstRepeat == UINT32_MAX) return;
  line_ = attributeLines_[firstRepeat];
  const std::u16string_view repeated = slots[firstRepeat].qualifiedName;
  FailNaming(repeated.data(), {"attribute ", repeated, " appears twice in the start tag"});
}

// A value without references and CRs is copied from the text in one piece; LFs and the
// other quote are part of a run, and only the line count notes the LFs.
bool XmlParser::ReadAttributeValue(std::u16string& value) {
  const char16_t quote = *pos_;
  if (quote != u'"' && quote != u'\'') {
    if (pos_ == limit_) Stall();
    return false;
  }
  ++pos_;
  const char16_t* run = pos_;
  bool started = false;  // whether value already holds the units before run
  for (;;) {
    pos_ = SkipRun<kStopsValue>(pos_);
    const char16_t c = *pos_;
    if (c == u'\n' || ((c == u'"' || c == u'\'') && c != quote)) {
      if (c == u'\n') ++line_;
      ++pos_;
      continue;
    }
    if (started)
      value.append(run, pos_);
    else
      value.assign(run, pos_);
    started = true;
    if (c == quote) {
      ++pos_;
      return true;
    }
    if (Next() != u'&') {  // the zero unit after the text, '<', or a CR read as LF
      if (c == 0) Fail(kUnclosedValue, prevPos_);
      if (c == u'<') Fail(kLessThanInValue, prevPos_);
      value.push_back(u'\n');
    } else {
      value.push_back(ReadReference());
    }
    run = pos_;
  }
}

// After '&': "#x" hex digits ";", "#" decimal digits ";" or an entity name and ";". Only
// a small x introduces the hex form. The value wraps in 32 bits and keeps 16.
char16_t XmlParser::ReadReference() {
  if (MatchChar(u'#')) {
    const int base = MatchChar(u'x') ? 16 : 10;
    std::uint32_t value = 0;
    int digits = 0;
    for (;;) {
      const int digit = AsciiDigitValue(Next(), base);
      if (digit < 0) break;
      value = value * static_cast<std::uint32_t>(base) + static_cast<std::uint32_t>(digit);
      ++digits;
    }
    Back();
    if (digits == 0) Fail(kExpectedDigits, pos_);
    if (Next() != u';') Fail(kExpectedReferenceEnd, prevPos_);
    return static_cast<char16_t>(value);
  }
  std::u16string_view name;
  if (!ReadName(name)) Fail(kExpectedEntityName, pos_);
  if (Next() != u';') Fail(kExpectedEntityEnd, prevPos_);
  if (name == u"lt") return u'<';
  if (name == u"gt") return u'>';
  if (name == u"amp") return u'&';
  if (name == u"apos") return u'\'';
  if (name == u"quot") return u'"';
  FailNaming(name.data() - 1, {"undefined entity '&", Unquoted{name}, ";'"});
}

// Character data, references, comments, processing instructions, CDATA sections and
// child elements up to the end tag. "]]>" fails unless it directly follows the start of
// the content or another construct. Character data goes to the text as it is scanned, up
// to the end of the window if need be; every other construct is read whole, again after
// a slide, and adds to the text only once it is.
void XmlParser::ParseContent(XmlElement& element, std::size_t depth, std::uint32_t startLine) {
  std::u16string& text = element.text;
  bool afterConstruct = true;  // whether nothing stands between the last construct and pos_
  for (;;) {
    const char16_t* run = pos_;
    for (;;) {
      pos_ = SkipRun<kStopsContent>(pos_);
      if (*pos_ != u'\n') break;
      ++line_;  // an LF stays in the run as it is
      ++pos_;
    }
    if (pos_ != run) {
      text.append(run, pos_);
      afterConstruct = false;
    }
    // Sliding a little before the end of the window, rather than when a construct
    // reaches it, saves reading most of those constructs twice.
    if (pos_ >= slideAt_) {
      Slide(pos_, depth + 1);
      continue;
    }
    const char16_t* const start = pos_;
    const std::uint32_t line = line_;
    try {
      const char16_t c = Next();
      switch (c) {
        case 0:
          FailNaming(prevPos_, {"the document ends inside element ", element.qualifiedName, " opened at line ",
                                std::uint64_t{startLine}, ": expected its end tag"});
        case u']':
          if (!afterConstruct && AtLiteral(pos_, u"]>")) Fail(kCDataEndInText, prevPos_);
          text.push_back(c);
          afterConstruct = false;
          break;
        case u'&':
          text.push_back(ReadReference());
          afterConstruct = true;
          break;
        case u'<':
          if (pos_ == limit_) Stall();
          if (*pos_ == u'/') {
            ++pos_;
            ParseEndTag(element, startLine);
            return;
          }
          // Only "<!" and "<?" can start anything but an element, so a child element
          // skips the other attempts, which would all fail at its second character.
          if (*pos_ == u'!' || *pos_ == u'?') {
            Back();
            if (!ParseComment() && !ParseProcessingInstruction() && !ParseCData(text) &&
                !ParseElement(&element, depth + 1)) {
              Fail(kExpectedMarkup, start);
            }
          } else {
            ParseOpenedElement(&element, depth + 1);
          }
          afterConstruct = true;
          break;
        default:  // a line end, folded to LF
          text.push_back(c);
          afterConstruct = false;
          break;
      }
    } catch (const WindowEnd&) {
      Slide(start, depth + 1);
      line_ = line;
    }
  }
}

// A mismatched end tag names both elements and the line of the start tag; the names are
// made UTF-8 only then.
void XmlParser::ParseEndTag(const XmlElement& element, std::uint32_t startLine) {
  std::u16string_view name;
  if (!ReadName(name)) Fail(kExpectedEndTagName, pos_);
  if (name != element.qualifiedName) {
    FailNaming(name.data() - 2, {"end tag ", name, " does not match start tag ", element.qualifiedName,
                                 " opened at line ", std::uint64_t{startLine}});
  }
  SkipWhitespace();
  if (Next() != u'>') Fail(kExpectedEndTagEnd, prevPos_);
}

// The only construct of the content that adds to the text before it is read whole: a
// section cut by the end of the window takes back what it added.
bool XmlParser::ParseCData(std::u16string& text) {
  if (!Match(u"<![CDATA[")) return false;
  const std::size_t size = text.size();
  try {
    for (;;) {
      if (Match(u"]]>")) return true;
      const char16_t c = Next();
      if (c == 0) Fail(kUnclosedCData, prevPos_);
      if (!IsCDataChar(c)) Fail(kBadCDataChar, prevPos_);
      text.push_back(c);
    }
  } catch (const WindowEnd&) {
    text.resize(size);
    throw;
  }
}

// Consecutive names mostly use the same prefix in the same scope, so the last answer is
// kept; a scope's bindings never change while an element holds them.
const std::u16string* XmlParser::LookupPrefix(const XmlElement& element, std::u16string_view prefix) {
  if (element.scopeId == cachedScope_ && prefix == cachedPrefix_) return cachedUri_;
  const std::u16string* uri = element.prefixes->Find(prefix);
  if (uri == nullptr && prefix == ns::kXmlPrefix) uri = &kXmlNamespace;
  cachedScope_ = element.scopeId;
  cachedPrefix_ = prefix;
  cachedUri_ = uri;
  return uri;
}

// Takes the xmlns attributes out of the element and declares them on top of the scope it
// inherits; an element that declares nothing shares its parent's scope.
bool XmlParser::DeclarePrefixes(XmlElement& element) {
  AttributeMap& attributes = element.attributes;
  declarations_.clear();
  bool declaresDefault = false;
  auto kept = attributes.order_.begin();
  for (std::uint32_t slot : attributes.order_) {
    const XmlAttribute& attribute = attributes.slots_[slot];
    const std::u16string_view name = attribute.qualifiedName;
    // Most names are told apart by their first unit.
    const bool maybeDeclaration = name.size() >= 5 && name[0] == u'x' && name.substr(0, 5) == u"xmlns";
    const bool isDefault = maybeDeclaration && name.size() == 5;
    const bool isPrefix = maybeDeclaration && name.size() > 5 && name[5] == u':';
    if (!isDefault && !isPrefix) {
      *kept++ = slot;
      continue;
    }
    declaresDefault = declaresDefault || isDefault;
    declarations_.push_back({std::u16string(isDefault ? std::u16string_view() : name.substr(6)), attribute.value});
  }
  attributes.order_.erase(kept, attributes.order_.end());
  if (declarations_.empty()) {
    if (!element.ownPrefixes.empty()) element.ownPrefixes = PrefixScope();
    return true;
  }
  // The declarations go in attribute order, so a later one of a prefix wins.
  element.ownPrefixes = element.prefixes->Declare(std::move(declarations_));
  element.prefixes = &element.ownPrefixes;
  element.scopeId = NewScopeId();
  if (declaresDefault) element.defaultNamespaceUri = element.ownPrefixes.Find(std::u16string_view());
  return true;
}

// Resolves the element's and the attributes' names. Nothing is copied: the names stay
// views into the text and every namespace URI is the one its scope holds.
void XmlParser::ProcessNamespaces(XmlElement& element, const XmlElement* parent, const ScannedName& scanned) {
  element.prefixes = parent != nullptr ? parent->prefixes : &kNoPrefixes;
  element.scopeId = parent != nullptr ? parent->scopeId : kEmptyScopeId;
  element.defaultNamespaceUri = parent != nullptr ? parent->defaultNamespaceUri : &NoText();
  DeclarePrefixes(element);

  const std::u16string_view qname = scanned.name;
  element.qualifiedName = qname;
  element.namesCopied = false;
  std::u16string_view localName = qname;
  const std::size_t colon = scanned.colon;
  if (colon == std::u16string_view::npos || colon == 0) {
    element.namespaceUri = element.defaultNamespaceUri;
    element.prefixed = false;
  } else {
    const std::u16string* uri = LookupPrefix(element, qname.substr(0, colon));
    if (uri == nullptr) {
      FailNaming(qname.data(),
                 {"namespace prefix ", qname.substr(0, colon), " of element ", qname, " is not declared"});
    }
    if (scanned.manyColons) FailNaming(qname.data(), {"element name ", qname, " is not a qualified name"});
    element.namespaceUri = uri;
    localName = qname.substr(colon + 1);
    element.prefixed = true;
  }
  element.localName = localName;

  AttributeMap& attributes = element.attributes;
  const std::u16string_view elementNamespace = *element.namespaceUri;
  const std::u16string_view elementLocal = localName;
  bool anyPrefixed = false;
  for (std::uint32_t slot : attributes.order_) {
    XmlAttribute& attribute = attributes.slots_[slot];
    const std::u16string_view name = attribute.qualifiedName;
    if (attribute.colons == 0) {
      attribute.namespaceUri = std::u16string_view();
      attribute.prefixed = false;
      attribute.elementNamespace = elementNamespace;
      attribute.elementLocal = elementLocal;
      continue;
    }
    const std::size_t prefixLength = name.size() - attribute.localName.size() - 1;
    if (prefixLength == 0 || attribute.colons > 1) {
      FailNaming(name.data(), {"attribute name ", name, " is not a qualified name"});
    }
    const std::u16string* uri = LookupPrefix(element, name.substr(0, prefixLength));
    if (uri == nullptr) {
      FailNaming(name.data(),
                 {"namespace prefix ", name.substr(0, prefixLength), " of attribute ", name, " is not declared"});
    }
    anyPrefixed = true;
    attribute.prefixed = true;
    attribute.namespaceUri = *uri;
  }

  auto& order = attributes.order_;
  const auto& slots = attributes.slots_;
  // Unprefixed keys are one common text followed by the name, so a list sorted by
  // qualified name already stands in key order, and the names were found distinct.
  attributes.unprefixedOnly_ = !anyPrefixed;
  if (order.size() < 2 || !anyPrefixed) return;
  if (order.size() <= kMaxPairwiseAttributes) {
    for (std::size_t i = 1; i < order.size(); ++i) {
      for (std::size_t j = 0; j < i; ++j) {
        if (SameSplit(slots[order[i]].KeyParts(), slots[order[j]].KeyParts())) {
          FailSameKey(slots[order[j]], slots[order[i]]);
        }
      }
    }
    attributes.sorted_ = false;
    return;
  }
  SortSlots(order, [&](std::uint32_t a, std::uint32_t b) {
    return CompareSplit(slots[a].KeyParts(), slots[b].KeyParts()) < 0;
  });
  attributes.sorted_ = true;
  const auto repeat = std::adjacent_find(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
    return SameSplit(slots[a].KeyParts(), slots[b].KeyParts());
  });
  if (repeat == order.end()) return;
  const std::uint32_t first = std::min(repeat[0], repeat[1]), second = std::max(repeat[0], repeat[1]);
  FailSameKey(slots[first], slots[second]);
}

// Two attributes whose prefixes name the same namespace, at the second of them.
void XmlParser::FailSameKey(const XmlAttribute& first, const XmlAttribute& second) {
  FailNaming(second.qualifiedName.data(), {"attributes ", first.qualifiedName, " and ", second.qualifiedName,
                                           " have the same namespace and local name"});
}

// Elements mostly inherit the default namespace, and then share its string.
bool XmlParser::DefaultChanged(const XmlElement& element, const XmlElement* parent) {
  return parent == nullptr || (element.defaultNamespaceUri != parent->defaultNamespaceUri &&
                               *element.defaultNamespaceUri != *parent->defaultNamespaceUri);
}

// Before the start tag: the default namespace when it changed, then every binding in
// scope, so the handler's prefixes equal the element's.
void XmlParser::StartScope(const XmlElement& element, const XmlElement* parent) {
  if (handler_ == nullptr) return;
  handler_->EnterPrefixScope(*element.prefixes, element.scopeId, *element.defaultNamespaceUri,
                             DefaultChanged(element, parent));
}

// After the end tag: bindings this element introduced end, those it changed go back to
// the parent's value (the default namespace excepted, which the next start tag restores).
// Only the element's own declarations can differ from the parent's scope.
void XmlParser::EndScope(const XmlElement& element, const XmlElement* parent) {
  if (DefaultChanged(element, parent)) handler_->EndPrefixMapping(std::u16string());
  if (parent != nullptr && parent->scopeId == element.scopeId) return;  // nothing declared here
  for (const auto& [prefix, uri] : element.prefixes->OwnBindings()) {
    if (parent != nullptr) {
      if (const std::u16string* inherited = parent->prefixes->Find(prefix)) {
        if (*inherited != uri && !prefix.empty()) handler_->RestorePrefixMapping(prefix, *inherited);
        continue;
      }
    }
    handler_->EndPrefixMapping(prefix);
  }
}

void XmlReader::Parse(const char* bytes, std::size_t length, XmlContentHandler* handler) {
  hasRoot_ = false;
  text_.Open(bytes, length);
  handlerFailure_ = XmlHandlerFailure{};
  XmlParser parser(text_, handler, elements_, handlerFailure_);
  parser.ParseDocument();
  hasRoot_ = true;
}

void XmlReader::Parse(std::string&& bytes, XmlContentHandler* handler) {
  // The window decodes from the bytes all along the parse; they go when it ends.
  const std::string taken(std::move(bytes));
  Parse(taken.data(), taken.size(), handler);
}

const XmlHandlerFailure& XmlReader::HandlerFailure() const { return handlerFailure_; }

const XmlElement* XmlReader::Root() const { return hasRoot_ ? elements_.front().get() : nullptr; }

}  // namespace kx
