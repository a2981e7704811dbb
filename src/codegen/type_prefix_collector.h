// Adds the prefixes of schema scopes to a map from namespace URI to prefix, the first
// prefix of a namespace winning, as if every binding of each scope were added in prefix
// order. Schema elements mostly share their scope or inherit a large one, so a scope is
// added once and what it inherits from a scope whose namespaces are all in the map
// already is not walked again.
#pragma once

#include <unordered_map>

#include "wsdl/wsdl_definitions.h"
#include "xml/prefix_scope.h"

namespace kx::codegen {

class TypePrefixCollector {
 public:
  explicit TypePrefixCollector(UriPrefixMap& prefixesByUri) : prefixesByUri_(prefixesByUri) {}

  void Add(const PrefixScope& scope);

 private:
  // True when every namespace bound in the scope is known to be in the map. False may
  // also mean "not known": answers are kept, and a false one is not revised as the map
  // grows, which only costs a longer walk later.
  bool IsComplete(const PrefixScope& scope);
  bool OwnBindingsInMap(const PrefixScope& scope) const;

  UriPrefixMap& prefixesByUri_;
  // By scope identity; the scopes stay alive for as long as the schemas that hold them.
  std::unordered_map<const void*, bool> complete_;
};

}  // namespace kx::codegen
