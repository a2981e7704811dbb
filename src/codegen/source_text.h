// Generated source text, written line by line: every line gets the indentation of the
// block it is in and the line end of the host's export format, and document text goes
// into the host's double-quoted literals only through Literal, which quotes and escapes
// it, so that a document can never end a literal or a line early.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kx::codegen {

// Document text for inside a double-quoted host literal: '~' before every '~' and '"',
// CR, LF and TAB as ~r, ~n, ~t.
std::u16string EscapeLiteralText(std::u16string_view text);

// Appends EscapeLiteralText(text) to escaped.
void AppendEscapedLiteralText(std::u16string& escaped, std::u16string_view text);

// Takes generated texts as they are made, so that a caller that only passes them on
// (encodes them, writes them) need not hold each one whole as well.
class TextSink {
 public:
  virtual ~TextSink() = default;
  // The next whole lines of the current text, in order; the view lasts for the call.
  virtual void Lines(std::u16string_view lines) = 0;
  // The current text is complete: what comes next belongs to the next one.
  virtual void EndText() = 0;
};

// The content of one double-quoted host literal, escaped as it is appended.
class Literal {
 public:
  Literal() = default;
  explicit Literal(std::u16string_view text) { Append(text); }

  // Document text, escaped by EscapeLiteralText.
  Literal& Append(std::u16string_view text);
  // One unit of text, escaped the same way.
  Literal& Append(char16_t unit) {
    if (NeedsEscape(unit)) return AppendEscapedUnit(unit);
    escaped_.push_back(unit);
    return *this;
  }

  // Text that needs no escape (see IsPlainName), as it is.
  Literal& AppendPlain(std::u16string_view text) {
    escaped_.append(text);
    return *this;
  }

  // The content of another literal, escaped already.
  Literal& Append(const Literal& other) {
    escaped_.append(other.escaped_);
    return *this;
  }

  // Document text between single quotes, escaped as above and with '~' before each
  // single quote as well, so that the value ends only at its closing quote.
  Literal& AppendSingleQuoted(std::u16string_view text);

  // The literal as it is written: the escaped content between double quotes.
  std::u16string Quoted() const;

  // Appends Quoted() to the text.
  void AppendQuotedTo(std::u16string& text) const;

  // Empty again, keeping the memory for the next content.
  void Clear() { escaped_.clear(); }

 private:
  static bool NeedsEscape(char16_t unit) {
    // Most units are above the double quote: one comparison tells them apart.
    if (unit > u'"') return unit == u'~';
    return unit == u'"' || unit == u'\r' || unit == u'\n' || unit == u'\t';
  }
  Literal& AppendEscapedUnit(char16_t unit);

  std::u16string escaped_;
};

class SourceText {
 public:
  // Lines written while it lives are indented one step further.
  class IndentedBlock {
   public:
    explicit IndentedBlock(SourceText& text) : text_(text) { ++text_.depth_; }
    ~IndentedBlock() { --text_.depth_; }
    IndentedBlock(const IndentedBlock&) = delete;
    IndentedBlock& operator=(const IndentedBlock&) = delete;

   private:
    SourceText& text_;
  };

  // One line made of the parts in order (texts, and literals in their quoted form), at
  // the current indentation, then the line end.
  template <class... Parts>
  SourceText& Line(const Parts&... parts) {
    Indent();
    (AppendPart(parts), ...);
    text_.push_back(kLineEnd);
    if (sink_ != nullptr && text_.size() >= kDrainUnits) Drain();
    return *this;
  }

  // The same without the line end: the last line of a text that ends without one.
  template <class... Parts>
  SourceText& LastLine(const Parts&... parts) {
    Indent();
    (AppendPart(parts), ...);
    return *this;
  }

  // An empty line, without indentation.
  SourceText& BlankLine();

  // The lines of another text, as they were written there; with a sink, they go to it
  // straight after the lines before them.
  SourceText& Lines(const SourceText& other);

  // `string name = "value"`, the value being document text.
  SourceText& StringVariable(std::u16string_view name, std::u16string_view value);
  SourceText& StringVariable(std::u16string_view name, const Literal& value);

  // Room for this many more units, so that a text whose size is foreseen grows once.
  void Reserve(std::size_t units) { text_.reserve(text_.size() + units); }

  // The text written so far; the builder is left empty.
  std::u16string Take();

  // The text written so far, in place; valid until the builder changes.
  std::u16string_view View() const { return text_; }

  // Empty again, keeping the memory for the next text.
  void Clear() { text_.clear(); }

  // From now on, whole lines go to the sink whenever enough of them are written, and the
  // builder keeps only the lines since; Drain hands over the rest. Null: the builder keeps
  // everything again.
  void DrainTo(TextSink* sink) { sink_ = sink; }

  // Hands the lines written so far to the sink and empties the builder.
  void Drain();

 private:
  // The line end of the export format, the same on every platform.
  static constexpr char16_t kLineEnd = u'\n';
  // The builder drains once it holds this many units: small enough that its one buffer
  // stays in the cache and a long text never needs memory for itself whole, large enough
  // that the sink is called a few times per megabyte only.
  static constexpr std::size_t kDrainUnits = 32 * 1024;
  // What one step of indentation adds in front of a line.
  static constexpr std::u16string_view kIndentStep = u"   ";

  // Inline: every line is indented, and most at one step.
  void Indent() {
    for (std::size_t step = 0; step < depth_; ++step) text_.append(kIndentStep);
  }
  // Parts are often empty (no prefix, no suffix): those cost no call.
  void AppendPart(std::u16string_view part) {
    if (!part.empty()) text_.append(part);
  }
  void AppendPart(const Literal& literal) { literal.AppendQuotedTo(text_); }

  std::u16string text_;
  std::size_t depth_ = 0;
  TextSink* sink_ = nullptr;
};

}  // namespace kx::codegen
