// The one failure of the XML reader: a syntax error, known by its line and column and by
// what the reader expected there.
#pragma once

#include <cstdint>
#include <string>

namespace kx {

struct XmlSyntaxError {
  std::uint32_t line;
  // 1-based, counted in characters (code points) of the decoded text from the start of
  // the line, a tab as one; 0 when the start of the line is no longer known.
  std::uint32_t column = 0;
  // What the reader expected or found there, in short English words; a static text,
  // never null.
  const char* expected = "";
  // For the errors that name what they found (a mismatched end tag, a duplicate
  // attribute, an undefined entity): the whole text, in UTF-8, instead of expected.
  // Built only when the error is raised.
  std::string detail{};

  std::string Description() const { return detail.empty() ? std::string(expected) : detail; }
};

}  // namespace kx
