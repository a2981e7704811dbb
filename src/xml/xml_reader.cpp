// The reader proper: input decoding, a cursor over 16-bit text with one function per
// construct, namespace processing of every start tag and the prefix-mapping callbacks.
// Every syntax error leaves through Fail(), which reports the line and throws it.
#include "xml/xml_reader.h"

#include <algorithm>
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
  // very last unit reads as the end as well.
  if (units > 0 && text[units - 1] == u'\r') --units;
  return units;
}

bool IsNameStart(char16_t c) { return IsLetter(c) || c == u'_' || c == u':'; }

bool IsNameChar(char16_t c) {
  return IsLetterOrDigit(c) || c == u'_' || c == u'.' || c == u':' || c == u'-';
}

bool IsCDataChar(char16_t c) { return !IsControl(c) || c == u'\r' || c == u'\n' || c == u'\t'; }

constexpr std::uint64_t kEmptyScopeId = 1;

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

// Scope identifiers are unique for the life of the process, so a handler that kept one
// from an earlier element can never mistake a new scope for it.
std::uint64_t NewScopeId() {
  static std::atomic<std::uint64_t> last{kEmptyScopeId};
  return ++last;
}

}  // namespace

// One parse of one decoded text. The cursor is a position in the text; Next() reads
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
  bool ReadName(std::u16string& name);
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
  bool ProcessNamespaces(XmlElement& element, const XmlElement* parent);
  bool DeclarePrefixes(XmlElement& element);
  const std::u16string* LookupPrefix(const XmlElement& element, std::u16string_view prefix);
  void StartScope(const XmlElement& element, const XmlElement* parent);
  void EndScope(const XmlElement& element, const XmlElement* parent);

  XmlElement& RecordAt(std::size_t depth);

  const char16_t* pos_;
  const char16_t* end_;
  std::uint32_t line_ = 1;
  const char16_t* prevPos_;
  std::uint32_t prevLine_ = 1;
  XmlContentHandler* handler_;
  std::vector<std::unique_ptr<XmlElement>>& pool_;
  std::vector<std::uint32_t> attributeLines_;  // line of each attribute of the start tag being read
  std::u16string scratch_;
  std::vector<PrefixBinding> declarations_;  // of the start tag being read
  std::uint64_t cachedScope_ = 0;
  std::u16string cachedPrefix_;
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

// Blanks and tabs, the bulk of indentation, are stepped over in place; line ends and
// the other white space go through Next() for the line count.
void XmlParser::SkipWhitespace() {
  while (pos_ < end_) {
    const char16_t c = *pos_;
    if (c == u' ' || c == u'\t') {
      prevPos_ = pos_++;
      prevLine_ = line_;
    } else if (c == u'\n' || c == u'\r' || IsSpace(c)) {
      Next();
    } else {
      return;
    }
  }
}

// Names hold no line ends, so they are scanned straight off the text.
bool XmlParser::ReadName(std::u16string& name) {
  if (pos_ >= end_ || !IsNameStart(*pos_)) return false;
  const char16_t* start = pos_++;
  while (pos_ < end_ && IsNameChar(*pos_)) ++pos_;
  name.assign(start, pos_);
  prevPos_ = pos_ - 1;
  prevLine_ = line_;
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
  std::u16string target;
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
  if (handler_ != nullptr) handler_->ProcessingInstruction(target, data);
  return true;
}

// The declaration is skipped, internal subset included; nothing in it is interpreted.
bool XmlParser::ParseDoctype() {
  if (!Match(u"<!DOCTYPE")) return false;
  SkipWhitespace();
  if (!ReadName(scratch_)) return false;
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
  if (!ReadName(element.qualifiedName)) Fail();
  element.text.clear();
  ParseAttributes(element);
  if (!ProcessNamespaces(element, parent)) Fail();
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
    handler_->StartElement(element.namespaceUri, element.localName, element.qualifiedName, element.attributes);
  }
  if (!empty) {
    ParseContent(element, depth);
    if (!element.text.empty() && handler_ != nullptr) handler_->Characters(element.text);
  }
  if (handler_ != nullptr) {
    handler_->EndElement(element.namespaceUri, element.localName, element.qualifiedName);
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
    if (pos_ >= end_ || !IsNameStart(*pos_)) break;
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
  SortSlots(order, [&](std::uint32_t a, std::uint32_t b) {
    return std::u16string_view(slots[a].qualifiedName) < std::u16string_view(slots[b].qualifiedName);
  });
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

bool XmlParser::ReadAttributeValue(std::u16string& value) {
  const char16_t quote = Next();
  if (quote != u'"' && quote != u'\'') {
    Back();
    return false;
  }
  value.clear();
  for (;;) {
    const char16_t* run = pos_;
    while (pos_ < end_ && *pos_ != quote && *pos_ != u'<' && *pos_ != u'&' && *pos_ != u'\r' && *pos_ != u'\n') {
      ++pos_;
    }
    value.append(run, pos_);
    const char16_t c = Next();
    if (c == quote) return true;
    if (c == 0 || c == u'<') Fail();
    value.push_back(c == u'&' ? ReadReference() : c);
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
  if (!ReadName(scratch_) || Next() != u';') Fail();
  if (scratch_ == u"lt") return u'<';
  if (scratch_ == u"gt") return u'>';
  if (scratch_ == u"amp") return u'&';
  if (scratch_ == u"apos") return u'\'';
  if (scratch_ == u"quot") return u'"';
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
    while (pos_ < end_) {
      const char16_t c = *pos_;
      if (c == u'<' || c == u'&' || c == u']' || c == u'\r' || c == u'\n') break;
      ++pos_;
    }
    text.append(run, pos_);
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
        Back();
        if (Match(u"</")) {
          ParseEndTag(element);
          return;
        }
        if (!ParseComment() && !ParseProcessingInstruction() && !ParseCData(text) &&
            !ParseElement(&element, depth + 1)) {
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
  if (!ReadName(scratch_) || scratch_ != element.qualifiedName) Fail();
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
  const std::u16string* uri = element.prefixes.Find(prefix);
  if (uri == nullptr && prefix == ns::kXmlPrefix) uri = &kXmlNamespace;
  cachedScope_ = element.scopeId;
  cachedPrefix_.assign(prefix);
  cachedUri_ = uri;
  return uri;
}

// Takes the xmlns attributes out of the element and declares them on top of the scope it
// inherits; an element that declares nothing shares its parent's scope.
bool XmlParser::DeclarePrefixes(XmlElement& element) {
  AttributeMap& attributes = element.attributes;
  declarations_.clear();
  auto kept = attributes.order_.begin();
  for (std::uint32_t slot : attributes.order_) {
    const XmlAttribute& attribute = attributes.slots_[slot];
    const std::u16string& name = attribute.qualifiedName;
    const bool isDefault = name == u"xmlns";
    const bool isPrefix = !isDefault && name.size() > 5 && name.compare(0, 6, u"xmlns:") == 0;
    if (!isDefault && !isPrefix) {
      *kept++ = slot;
      continue;
    }
    if (isDefault) {
      element.defaultNamespaceUri = attribute.value;
      declarations_.push_back({std::u16string(), attribute.value});
    } else {
      declarations_.push_back({name.substr(6), attribute.value});
    }
  }
  attributes.order_.erase(kept, attributes.order_.end());
  if (!declarations_.empty()) {
    // The declarations go in attribute order, so a later one of a prefix wins.
    element.prefixes = element.prefixes.Declare(std::move(declarations_));
    element.scopeId = NewScopeId();
  }
  return true;
}

bool XmlParser::ProcessNamespaces(XmlElement& element, const XmlElement* parent) {
  element.prefixes = parent != nullptr ? parent->prefixes : PrefixScope();
  element.scopeId = parent != nullptr ? parent->scopeId : kEmptyScopeId;
  if (parent != nullptr)
    element.defaultNamespaceUri = parent->defaultNamespaceUri;
  else
    element.defaultNamespaceUri.clear();
  DeclarePrefixes(element);

  const std::u16string& qname = element.qualifiedName;
  const auto colon = qname.find(u':');
  if (colon == std::u16string::npos || colon == 0) {
    element.namespaceUri = element.defaultNamespaceUri;
    element.localName = qname;
  } else {
    const std::u16string* uri = LookupPrefix(element, std::u16string_view(qname).substr(0, colon));
    if (uri == nullptr || qname.find(u':', colon + 1) != std::u16string::npos) return false;
    element.namespaceUri = *uri;
    element.localName.assign(qname, colon + 1);
  }

  AttributeMap& attributes = element.attributes;
  bool anyPrefixed = false;
  for (std::uint32_t slot : attributes.order_) {
    XmlAttribute& attribute = attributes.slots_[slot];
    const std::u16string& name = attribute.qualifiedName;
    const auto attributeColon = name.find(u':');
    if (attributeColon == std::u16string::npos) {
      attribute.namespaceUri.clear();
      attribute.localName = name;
      attribute.key.assign(element.namespaceUri).append(element.localName).append(name);
      attribute.prefixed = false;
      attribute.elementKeyLength = static_cast<std::uint32_t>(element.namespaceUri.size() + element.localName.size());
      continue;
    }
    if (attributeColon == 0 || name.find(u':', attributeColon + 1) != std::u16string::npos) return false;
    const std::u16string* uri = LookupPrefix(element, std::u16string_view(name).substr(0, attributeColon));
    if (uri == nullptr) return false;
    anyPrefixed = true;
    attribute.prefixed = true;
    attribute.elementKeyLength = 0;
    attribute.namespaceUri = *uri;
    attribute.localName.assign(name, attributeColon + 1);
    attribute.key.assign(*uri).append(attribute.localName);
  }

  auto& order = attributes.order_;
  const auto& slots = attributes.slots_;
  // Unprefixed keys are one common text followed by the name, so they already stand in
  // key order after the sort by qualified name, and the names were found distinct there.
  attributes.unprefixedOnly_ = !anyPrefixed;
  if (order.size() < 2 || !anyPrefixed) return true;
  SortSlots(order, [&](std::uint32_t a, std::uint32_t b) { return CompareUnits(slots[a].key, slots[b].key) < 0; });
  const auto repeat = std::adjacent_find(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
    return CompareUnits(slots[a].key, slots[b].key) == 0;
  });
  return repeat == order.end();
}

// Before the start tag: the default namespace when it changed, then every binding in
// scope, so the handler's prefixes equal the element's.
void XmlParser::StartScope(const XmlElement& element, const XmlElement* parent) {
  if (handler_ == nullptr) return;
  const bool defaultChanged = parent == nullptr || element.defaultNamespaceUri != parent->defaultNamespaceUri;
  handler_->EnterPrefixScope(element.prefixes, element.scopeId, element.defaultNamespaceUri, defaultChanged);
}

// After the end tag: bindings this element introduced end, those it changed go back to
// the parent's value (the default namespace excepted, which the next start tag restores).
// Only the element's own declarations can differ from the parent's scope.
void XmlParser::EndScope(const XmlElement& element, const XmlElement* parent) {
  if (parent == nullptr || element.defaultNamespaceUri != parent->defaultNamespaceUri) {
    handler_->EndPrefixMapping(std::u16string());
  }
  if (parent != nullptr && parent->scopeId == element.scopeId) return;  // nothing declared here
  for (const auto& [prefix, uri] : element.prefixes.OwnBindings()) {
    if (parent != nullptr) {
      if (const std::u16string* inherited = parent->prefixes.Find(prefix)) {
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
