// The one failure of the XML reader: a syntax error, known only by its line.
#pragma once

#include <cstdint>

namespace kx {

struct XmlSyntaxError {
  std::uint32_t line;
};

}  // namespace kx
