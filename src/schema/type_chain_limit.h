// The bound on every walk that follows references between types: base types, array
// items, element references. A description can make such a chain as long as it likes
// while staying flat, so no walk may trust it to end soon.
#pragma once

#include <cstddef>

#include "xml/xml_reader.h"

namespace kx {

// The most types one walk along a chain of references visits, the type it starts from
// included. Walks that follow the nesting of the document instead (anonymous types,
// nested sequences) are bounded by the reader's element depth; chains of named types get
// the same bound, so that nothing a document drives goes deeper than that. Queries that
// reach it answer "not found"; generation raises a fault.
inline constexpr std::size_t kMaxTypeChainLinks = kMaxElementDepth;

}  // namespace kx
