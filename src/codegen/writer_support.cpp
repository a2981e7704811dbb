// The helpers every writer of generated source uses.
#include "codegen/writer_support.h"

#include <algorithm>

#include "codegen/identifier_rules.h"

namespace kx::codegen {

const std::u16string& PrefixIn(const UriPrefixMap& prefixes, std::u16string_view namespaceUri) {
  static const std::u16string kNone;
  const auto at = prefixes.find(namespaceUri);
  return at == prefixes.end() ? kNone : at->second;
}

std::u16string FormatMessage(std::u16string_view message, std::u16string_view argument) {
  std::u16string text(message);
  const std::size_t at = text.find(u"%s");
  if (at != std::u16string::npos) text.replace(at, 2, argument);
  return text;
}

const std::u16string& CheckDeclaration(const std::u16string& declaration) {
  // The names in a declaration were checked before it was composed; what the generator
  // added ("REF", blanks, "[]") is no name. This last look only makes sure that nothing
  // in it can end a literal or a line, and names the word that would.
  const auto breaksLine = [](char16_t unit) { return unit == u'"' || unit < u' '; };
  if (std::none_of(declaration.begin(), declaration.end(), breaksLine)) return declaration;
  std::size_t start = 0;
  while (start <= declaration.size()) {
    std::size_t end = declaration.find(u' ', start);
    if (end == std::u16string::npos) end = declaration.size();
    const std::u16string_view word = std::u16string_view(declaration).substr(start, end - start);
    if (std::any_of(word.begin(), word.end(), breaksLine)) RaiseUnsupportedName(word);
    start = end + 1;
  }
  return declaration;
}

}  // namespace kx::codegen
