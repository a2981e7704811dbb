// The reader proper: input decoding, a cursor over 16-bit text with one function per
// construct, namespace processing of every start tag and the prefix-mapping callbacks.
// Every syntax error leaves through Fail(), which reports the line and throws it.
#include "xml/xml_reader.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>

#include "base/utf8.h"
#include "xml/char_class.h"
#include "xml/namespaces.h"
#include "xml/xml_syntax_error.h"

namespace kx {

namespace {

// The prefix "xml" is bound by definition; documents use xml:lang without declaring it.
const std::u16string kXmlNamespace(ns::kXml);

// Decodes into a buffer of its own rather than a string, whose resizing would first
// clear as many units as the document has bytes. Returns the number of units.
std::size_t DecodeDocument(const char* bytes, std::size_t length, std::unique_ptr<char16_t[]>& text) {
  text.reset();
  const auto* b = reinterpret_cast<const unsigned char*>(bytes);
  const bool littleEndian = length >= 2 && b[0] == 0xFF && b[1] == 0xFE;
  const bool bigEndian = length >= 2 && b[0] == 0xFE && b[1] == 0xFF;
  std::size_t units = 0;
  if (littleEndian || bigEndian) {
    // The units after the byte-order mark; copied rather than aliased so that an odd
    // buffer address cannot make the reads misaligned.
    units = length / 2 - 1;
    text.reset(new char16_t[units + 1]);
    std::memcpy(text.get(), bytes + 2, units * 2);
    if (bigEndian) {
      for (std::size_t i = 0; i < units; ++i) {
        const char16_t unit = text[i];
        text[i] = static_cast<char16_t>((unit >> 8) | (unit << 8));
      }
    }
    units = static_cast<std::size_t>(std::find(text.get(), text.get() + units, char16_t(0)) - text.get());
  } else {
    const std::size_t skip = length >= 3 && b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF ? 3 : 0;
    // In UTF-8 a zero byte can only be the character 0; finding it in the bytes is
    // much cheaper than in the decoded units.
    const void* zero = std::memchr(bytes + skip, 0, length - skip);
    const std::size_t end = zero != nullptr ? static_cast<const char*>(zero) - bytes : length;
    text.reset(new char16_t[end - skip + 1]);
    DecodeUtf8To(std::string_view(bytes + skip, end - skip), text.get(), units);
  }
  // A zero unit is the end of the text wherever it stands (see above), and a CR as the
  // very last unit reads as the end as well. One zero unit always follows the text: it
  // stops every scan, which therefore needs no check of the end.
  if (units > 0 && text[units - 1] == u'\r') --units;
  text[units] = 0;
  return units;
}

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

bool IsCDataChar(char16_t c) { return !IsControl(c) || c == u'\r' || c == u'\n' || c == u'\t'; }

constexpr std::uint64_t kEmptyScopeId = 1;

// The scope of an element below no declaration.
const PrefixScope kNoPrefixes;

// Orders attribute slots stably. Start tags hold a handful of attributes, where an
// insertion sort beats the general sort and needs no buffer; long lists take the latter.
template <class Less>
void SortSlots(std::vector<std::uint32_t>& order, Less less) {
  constexpr std::size_t kInsertionSortLimit = 16;
  if (order.size() > kInsertionSortLimit) {
    std::stable_sort(order.begin(), order.end(), less);
    return;
  }
  for (std::size_t i = 1; i < order.size(); ++i) {
    const std::uint32_t slot = order[i];
    std::size_t j = i;
    for (; j > 0 && less(slot, order[j - 1]); --j) order[j] = order[j - 1];
    order[j] = slot;
  }
}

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

// One parse of one decoded text, which a zero unit must follow (see DecodeDocument).
// The cursor is a position in the text; Next() reads
// one character with line ends folded to LF, and Back() undoes the last Next().
class XmlParser {
 public:
  XmlParser(std::u16string_view text, XmlContentHandler* handler, std::vector<std::unique_ptr<XmlElement>>& pool)
      : pos_(text.data()), end_(text.data() + text.size()), prevPos_(pos_), handler_(handler), pool_(pool) {}

  void ParseDocument();

 private:
  // Cursor.
  char16_t Next();
  void Back();
  bool Match(std::u16string_view literal);
  bool MatchChar(char16_t c);
  [[noreturn]] void Fail();
  void SkipWhitespace();
  bool ReadName(std::u16string_view& name);
  bool AtLiteral(const char16_t* at, std::u16string_view literal) const;

  // Constructs.
  void ParseMiscellany();
  bool ParseComment();
  bool ParseProcessingInstruction();
  bool ParseDoctype();
  bool ParseElement(const XmlElement* parent, std::size_t depth);
  void ParseAttributes(XmlElement& element);
  bool ReadAttributeValue(std::u16string& value);
  char16_t ReadReference();
  void ParseContent(XmlElement& element, std::size_t depth);
  void ParseEndTag(const XmlElement& element);
  bool ParseCData(std::u16string& text);

  // Namespaces.
  void CheckDuplicateNames(AttributeMap& attributes);
  bool ProcessNamespaces(XmlElement& element, const XmlElement* parent, std::u16string_view qname);
  bool DeclarePrefixes(XmlElement& element);
  const std::u16string* LookupPrefix(const XmlElement& element, std::u16string_view prefix);
  void StartScope(const XmlElement& element, const XmlElement* parent);
  void EndScope(const XmlElement& element, const XmlElement* parent);
  static bool DefaultChanged(const XmlElement& element, const XmlElement* parent);

  XmlElement& RecordAt(std::size_t depth);

  const char16_t* pos_;
  const char16_t* end_;
  std::uint32_t line_ = 1;
  const char16_t* prevPos_;
  std::uint32_t prevLine_ = 1;
  XmlContentHandler* handler_;
  std::vector<std::unique_ptr<XmlElement>>& pool_;
  std::vector<std::uint32_t> attributeLines_;  // line of each attribute of the start tag being read
  std::vector<PrefixBinding> declarations_;    // of the start tag being read
  std::uint64_t cachedScope_ = 0;
  std::u16string_view cachedPrefix_;  // a view into the text, which outlives the parse
  const std::u16string* cachedUri_ = nullptr;
};

char16_t XmlParser::Next() {
  prevPos_ = pos_;
  prevLine_ = line_;
  if (pos_ >= end_) return 0;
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
  return std::size_t(end_ - at) >= literal.size() && std::equal(literal.begin(), literal.end(), at);
}

void XmlParser::Fail() {
  if (handler_ != nullptr) handler_->FatalError(line_);
  throw XmlSyntaxError{line_};
}

// White space is stepped over in place, counting the line ends; a CR goes through Next()
// so that CR LF counts once. Nothing calls Back() after a skip, so the position it would
// return to is left alone.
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
// character; the zero unit after the text ends every name.
bool XmlParser::ReadName(std::u16string_view& name) {
  if (!IsXmlNameStart(*pos_)) return false;
  const char16_t* start = pos_++;
  while (IsXmlNameChar(*pos_)) ++pos_;
  name = std::u16string_view(start, static_cast<std::size_t>(pos_ - start));
  return true;
}

XmlElement& XmlParser::RecordAt(std::size_t depth) {
  while (pool_.size() <= depth) pool_.push_back(std::make_unique<XmlElement>());
  return *pool_[depth];
}

void XmlParser::ParseDocument() {
  if (handler_ != nullptr) handler_->StartDocument();
  do {
    ParseMiscellany();
  } while (ParseDoctype());
  if (!ParseElement(nullptr, 0)) Fail();
  ParseMiscellany();
  // Whatever follows the root element and its trailing comments is not read.
  if (handler_ != nullptr) handler_->EndDocument();
}

void XmlParser::ParseMiscellany() {
  for (;;) {
    SkipWhitespace();
    if (!ParseComment() && !ParseProcessingInstruction()) return;
  }
}

// A comment ends at the first "--", which must be followed by '>'.
bool XmlParser::ParseComment() {
  if (!Match(u"<!--")) return false;
  for (;;) {
    if (Match(u"--")) break;
    if (Next() == 0) Fail();
  }
  if (Next() != u'>') Fail();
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
    if (c == 0) Fail();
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
        if (c == 0) Fail();
      }
    } else if (MatchChar(u'>')) {
      return true;
    } else if (Next() == 0) {
      Fail();
    }
  }
}

// Reads one element with everything inside it; false when no '<' starts one here.
bool XmlParser::ParseElement(const XmlElement* parent, std::size_t depth) {
  SkipWhitespace();
  if (!MatchChar(u'<')) return false;
  if (depth >= kMaxElementDepth) Fail();
  XmlElement& element = RecordAt(depth);
  std::u16string_view qname;
  if (!ReadName(qname)) Fail();
  element.text.clear();
  ParseAttributes(element);
  if (!ProcessNamespaces(element, parent, qname)) Fail();
  StartScope(element, parent);

  bool empty = false;
  const char16_t c = Next();
  if (c == u'/') {
    if (Next() != u'>') Fail();
    empty = true;
  } else if (c != u'>') {
    Fail();
  }
  if (handler_ != nullptr) {
    handler_->StartElement(*element.namespaceUri, element.LocalName(), element.qualifiedName, element.attributes);
  }
  if (!empty) {
    ParseContent(element, depth);
    if (!element.text.empty() && handler_ != nullptr) handler_->Characters(element.text);
  }
  if (handler_ != nullptr) {
    handler_->EndElement(*element.namespaceUri, element.LocalName(), element.qualifiedName);
    EndScope(element, parent);
  }
  return true;
}

void XmlParser::ParseAttributes(XmlElement& element) {
  AttributeMap& attributes = element.attributes;
  attributes.Clear();
  attributeLines_.clear();
  for (;;) {
    SkipWhitespace();
    if (!IsXmlNameStart(*pos_)) break;
    XmlAttribute& attribute = attributes.Append();
    ReadName(attribute.qualifiedName);
    SkipWhitespace();
    if (!MatchChar(u'=')) Fail();
    SkipWhitespace();
    if (!ReadAttributeValue(attribute.value)) Fail();
    attributeLines_.push_back(line_);
  }
  CheckDuplicateNames(attributes);
}

// Sorts the attributes by qualified name. Two with the same name fail at the line where
// the second of them was read, as a check at each attribute would.
void XmlParser::CheckDuplicateNames(AttributeMap& attributes) {
  auto& order = attributes.order_;
  const auto& slots = attributes.slots_;
  if (order.size() < 2) return;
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
  Fail();
}

// A value without references and CRs is copied from the text in one piece; LFs and the
// other quote are part of a run, and only the line count notes the LFs.
bool XmlParser::ReadAttributeValue(std::u16string& value) {
  const char16_t quote = *pos_;
  if (quote != u'"' && quote != u'\'') return false;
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
      if (c == 0 || c == u'<') Fail();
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
    if (digits == 0 || Next() != u';') Fail();
    return static_cast<char16_t>(value);
  }
  std::u16string_view name;
  if (!ReadName(name) || Next() != u';') Fail();
  if (name == u"lt") return u'<';
  if (name == u"gt") return u'>';
  if (name == u"amp") return u'&';
  if (name == u"apos") return u'\'';
  if (name == u"quot") return u'"';
  Fail();
}

// Character data, references, comments, processing instructions, CDATA sections and
// child elements up to the end tag. "]]>" fails unless it directly follows the start of
// the content or another construct.
void XmlParser::ParseContent(XmlElement& element, std::size_t depth) {
  std::u16string& text = element.text;
  const char16_t* afterConstruct = pos_;
  for (;;) {
    const char16_t* run = pos_;
    for (;;) {
      pos_ = SkipRun<kStopsContent>(pos_);
      if (*pos_ != u'\n') break;
      ++line_;  // an LF stays in the run as it is
      ++pos_;
    }
    if (pos_ != run) text.append(run, pos_);
    const char16_t c = Next();
    switch (c) {
      case 0: Fail();
      case u']':
        if (prevPos_ > afterConstruct && AtLiteral(pos_, u"]>")) Fail();
        text.push_back(c);
        break;
      case u'&':
        text.push_back(ReadReference());
        afterConstruct = pos_;
        break;
      case u'<':
        if (*pos_ == u'/') {
          ++pos_;
          ParseEndTag(element);
          return;
        }
        Back();
        // Only "<!" and "<?" can start anything but an element, so a child element
        // skips the other attempts, which would all fail at its second character.
        if (pos_[1] == u'!' || pos_[1] == u'?') {
          if (!ParseComment() && !ParseProcessingInstruction() && !ParseCData(text) &&
              !ParseElement(&element, depth + 1)) {
            Fail();
          }
        } else if (!ParseElement(&element, depth + 1)) {
          Fail();
        }
        afterConstruct = pos_;
        break;
      default:  // a line end, folded to LF
        text.push_back(c);
        break;
    }
  }
}

void XmlParser::ParseEndTag(const XmlElement& element) {
  std::u16string_view name;
  if (!ReadName(name) || name != element.qualifiedName) Fail();
  SkipWhitespace();
  if (Next() != u'>') Fail();
}

bool XmlParser::ParseCData(std::u16string& text) {
  if (!Match(u"<![CDATA[")) return false;
  for (;;) {
    if (Match(u"]]>")) return true;
    const char16_t c = Next();
    if (c == 0 || !IsCDataChar(c)) Fail();
    text.push_back(c);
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

// Resolves the element's and the attributes' names. Nothing is copied but the element's
// names, which the handlers take as strings: the attributes' names stay views into the
// text and every namespace URI is the one its scope holds.
bool XmlParser::ProcessNamespaces(XmlElement& element, const XmlElement* parent, std::u16string_view qname) {
  element.prefixes = parent != nullptr ? parent->prefixes : &kNoPrefixes;
  element.scopeId = parent != nullptr ? parent->scopeId : kEmptyScopeId;
  element.defaultNamespaceUri = parent != nullptr ? parent->defaultNamespaceUri : &NoText();
  DeclarePrefixes(element);

  element.qualifiedName.assign(qname);
  std::u16string_view localName = qname;
  const auto colon = qname.find(u':');
  if (colon == std::u16string_view::npos || colon == 0) {
    element.namespaceUri = element.defaultNamespaceUri;
    element.prefixed = false;
  } else {
    const std::u16string* uri = LookupPrefix(element, qname.substr(0, colon));
    if (uri == nullptr || qname.find(u':', colon + 1) != std::u16string_view::npos) return false;
    element.namespaceUri = uri;
    localName = qname.substr(colon + 1);
    element.prefixedLocal.assign(localName);
    element.prefixed = true;
  }

  AttributeMap& attributes = element.attributes;
  const std::u16string_view elementNamespace = *element.namespaceUri;
  bool anyPrefixed = false;
  for (std::uint32_t slot : attributes.order_) {
    XmlAttribute& attribute = attributes.slots_[slot];
    const std::u16string_view name = attribute.qualifiedName;
    const auto attributeColon = name.find(u':');
    if (attributeColon == std::u16string_view::npos) {
      attribute.namespaceUri = std::u16string_view();
      attribute.localName = name;
      attribute.prefixed = false;
      attribute.elementNamespace = elementNamespace;
      attribute.elementLocal = localName;
      continue;
    }
    if (attributeColon == 0 || name.find(u':', attributeColon + 1) != std::u16string_view::npos) return false;
    const std::u16string* uri = LookupPrefix(element, name.substr(0, attributeColon));
    if (uri == nullptr) return false;
    anyPrefixed = true;
    attribute.prefixed = true;
    attribute.namespaceUri = *uri;
    attribute.localName = name.substr(attributeColon + 1);
  }

  auto& order = attributes.order_;
  const auto& slots = attributes.slots_;
  // Unprefixed keys are one common text followed by the name, so they already stand in
  // key order after the sort by qualified name, and the names were found distinct there.
  attributes.unprefixedOnly_ = !anyPrefixed;
  if (order.size() < 2 || !anyPrefixed) return true;
  SortSlots(order, [&](std::uint32_t a, std::uint32_t b) {
    return CompareSplit(slots[a].KeyParts(), slots[b].KeyParts()) < 0;
  });
  const auto repeat = std::adjacent_find(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
    return SameSplit(slots[a].KeyParts(), slots[b].KeyParts());
  });
  return repeat == order.end();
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
  ParseText(DecodeDocument(bytes, length, text_), handler);
}

void XmlReader::Parse(std::string&& bytes, XmlContentHandler* handler) {
  hasRoot_ = false;
  const std::size_t units = DecodeDocument(bytes.data(), bytes.size(), text_);
  std::string().swap(bytes);
  ParseText(units, handler);
}

void XmlReader::ParseText(std::size_t units, XmlContentHandler* handler) {
  XmlParser parser(std::u16string_view(text_.get(), units), handler, elements_);
  parser.ParseDocument();
  hasRoot_ = true;
}

const XmlElement* XmlReader::Root() const { return hasRoot_ ? elements_.front().get() : nullptr; }

}  // namespace kx
