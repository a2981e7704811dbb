// How names from a description become host-language text: reserved identifiers get a
// "ws_" prefix, separators become underscores, and only names made of XML name
// characters are written outside the host's literals (source_text.h escapes what goes
// inside them).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kx::codegen {

// The identifiers the host language reserves, in lower case: its keywords, data type
// names, built-in class names and enumerated type names. Built once per process from the
// data file compiled into the engine; never changed afterwards.
class ReservedIdentifiers {
 public:
  static const ReservedIdentifiers& Instance();
  bool Contains(std::u16string_view lowerCaseName) const;
  // Contains(LowerCaseCopy(name)), without a copy.
  bool ContainsInAnyCase(std::u16string_view name) const;
  std::size_t size() const { return size_; }

 private:
  ReservedIdentifiers();
  void Add(std::u16string_view lowerCaseName);
  std::size_t SlotOf(std::u16string_view lowerCaseName) const;

  // Open addressing with linear probing over views of the compiled-in list: every member
  // of every structure is asked about, and a hash answers with one probe where a tree
  // compared names all the way down. A power of two slots, at most half of them taken;
  // an empty view marks a free slot (no reserved name is empty).
  std::vector<std::u16string_view> slots_;
  std::size_t size_ = 0;
};

// A copy in which every unit is lower-cased by a table of our own, whatever the process
// locale: ASCII, the Latin-1 letters, Greek and Cyrillic. Other units stay as they are.
std::u16string LowerCaseCopy(std::u16string_view text);

// The name, with "ws_" in front when it is reserved in any letter case.
std::u16string SafeIdentifier(std::u16string_view name);

// What SafeIdentifier puts in front of the name: "ws_" or nothing.
std::u16string_view ReservedPrefixOf(std::u16string_view name);

// Appends SafeIdentifier(name) to the text.
void AppendSafeIdentifier(std::u16string& text, std::u16string_view name);

// Every '/', '\' and '.' becomes '_'.
void FlattenSeparators(std::u16string& text);

// The same outside double-quoted stretches only; a double quote toggles the state.
void FlattenSeparatorsOutsideQuotes(std::u16string& text);

// The SOAP action as the alias text carries it: up to the first double quote removed,
// then from the next double quote on removed; "@" in front when something is left.
std::u16string AliasSoapAction(std::u16string_view soapAction);

// Whether every unit of the name, blanks at its end aside, is a character of an XML
// name without colons: a letter, a digit, '.', '-', '_', a combining mark or an
// extender. Only such names are written outside a literal, so that a document can never
// write code into the proxy.
bool IsBareName(std::u16string_view name);

// Whether the name is made of ASCII letters, digits, '_', '-' and '.' only, as nearly
// every name of a description is: such a name is a bare name, stays one with the
// reserved prefix in front, and needs no escape inside a literal, so the writers skip
// those checks for it.
bool IsPlainName(std::u16string_view name);

// A name written outside a literal (identifier, type name, prefix, structure, proxy,
// operation, parameter, member or enumeration name) must be a bare name; otherwise
// generation fails with an "Unsupported data type" fault naming it. Returns the name.
const std::u16string& CheckBareName(const std::u16string& name);

// The "Unsupported data type" fault of a name that cannot be written.
[[noreturn]] void RaiseUnsupportedName(std::u16string_view name);

}  // namespace kx::codegen
