// The one place where generated lines are ended and indented, and where document text is
// quoted and escaped for the host's literals.
#include "codegen/source_text.h"

#include <algorithm>
#include <utility>

namespace kx::codegen {

namespace {

constexpr char16_t kDoubleQuote = u'"';
constexpr char16_t kSingleQuote = u'\'';
// The host's escape character inside double-quoted literals.
constexpr char16_t kEscape = u'~';

// Whether the unit is written otherwise inside a literal.
bool NeedsEscape(char16_t unit) {
  // Only these five units are written otherwise; find_if uses this test to find where the plain
  // leading run ends.
  return unit == kEscape || unit == kDoubleQuote || unit == u'\r' || unit == u'\n' || unit == u'\t';
}

}  // namespace

std::u16string EscapeLiteralText(std::u16string_view text) {
  std::u16string escaped;
  // The escaped text is never shorter than the input, and each escaped unit adds one more, so
  // "a\"b" (3 units) becomes a~"b (4).
  escaped.reserve(text.size());
  AppendEscapedLiteralText(escaped, text);
  return escaped;
}

void AppendEscapedLiteralText(std::u16string& escaped, std::u16string_view text) {
  // Most document text needs no escape: it goes in as one run.
  const auto first = std::find_if(text.begin(), text.end(), NeedsEscape);
  // When no unit needs an escape, first is end: the whole text goes in here and the loop does not
  // run.
  escaped.append(text.data(), static_cast<std::size_t>(first - text.begin()));
  for (auto at = first; at != text.end(); ++at) {
    const char16_t unit = *at;
    switch (unit) {
      case kEscape:
      case kDoubleQuote:
        escaped.push_back(kEscape);
        escaped.push_back(unit);
        break;
      case u'\r': escaped.append(u"~r"); break;
      case u'\n': escaped.append(u"~n"); break;
      case u'\t': escaped.append(u"~t"); break;
      default: escaped.push_back(unit);
    }
  }
}

Literal& Literal::Append(std::u16string_view text) {
  AppendEscapedLiteralText(escaped_, text);
  return *this;
}

// A single unit goes through the same switch as whole texts, so both escape alike.
Literal& Literal::AppendEscapedUnit(char16_t unit) { return Append(std::u16string_view(&unit, 1)); }

Literal& Literal::AppendSingleQuoted(std::u16string_view text) {
  escaped_.push_back(kSingleQuote);
  // Single quotes are doubled with '~' only after the double-quoted escaping, so a"'b becomes
  // 'a~"~'b'. The '~' units added before are never single quotes.
  for (const char16_t unit : EscapeLiteralText(text)) {
    if (unit == kSingleQuote) escaped_.push_back(kEscape);
    escaped_.push_back(unit);
  }
  escaped_.push_back(kSingleQuote);
  return *this;
}

std::u16string Literal::Quoted() const {
  std::u16string quoted;
  // Two more units for the enclosing double quotes, so the string grows once.
  quoted.reserve(escaped_.size() + 2);
  AppendQuotedTo(quoted);
  return quoted;
}

void Literal::AppendQuotedTo(std::u16string& text) const {
  text.push_back(kDoubleQuote);
  text.append(escaped_);
  text.push_back(kDoubleQuote);
}

SourceText& SourceText::BlankLine() {
  // Only the line end is written and no drain is tried; the next Line or Drain hands it on.
  text_.push_back(kLineEnd);
  return *this;
}

SourceText& SourceText::StringVariable(std::u16string_view name, std::u16string_view value) {
  return StringVariable(name, Literal(value));
}

SourceText& SourceText::StringVariable(std::u16string_view name, const Literal& value) {
  return Line(u"string ", name, u" = ", value);
}

SourceText& SourceText::Lines(const SourceText& other) {
  if (sink_ == nullptr) {
    text_.append(other.text_);
    return *this;
  }
  // Pending lines go first, so the sink keeps the written order; the other text is passed on
  // without being copied here.
  Drain();
  if (!other.text_.empty()) sink_->Lines(other.text_);
  return *this;
}

void SourceText::Drain() {
  // The sink is never called with an empty view.
  if (sink_ == nullptr || text_.empty()) return;
  sink_->Lines(text_);
  text_.clear();
}

std::u16string SourceText::Take() {
  // A moved-from string is only valid, not surely empty; clearing leaves the builder empty.
  std::u16string text = std::move(text_);
  text_.clear();
  return text;
}

}  // namespace kx::codegen
