// Why skipping is exact: adding a binding whose namespace is already in the map changes
// nothing, so of a scope only the bindings declared above its nearest complete ancestor
// can add anything, and those are visited in the same prefix order.
#include "codegen/type_prefix_collector.h"

#include <vector>

namespace kx::codegen {

void TypePrefixCollector::Add(const PrefixScope& scope) {
  if (scope.empty() || complete_[scope.Identity()]) return;
  PrefixScope base = scope.Parent();
  while (!IsComplete(base)) base = base.Parent();
  scope.ForEachAbove(base, [this](const std::u16string& prefix, const std::u16string& uri) {
    prefixesByUri_.try_emplace(uri, prefix);
  });
  complete_[scope.Identity()] = true;
}

// A scope is complete when the one it was declared on is and each of its own bindings
// names a namespace in the map (the inherited ones it does not hide are then in the map
// too). The chain is asked from the top down, so each scope is answered once.
bool TypePrefixCollector::IsComplete(const PrefixScope& scope) {
  if (scope.empty()) return true;
  std::vector<PrefixScope> unanswered;
  PrefixScope at = scope;
  bool parentComplete = true;
  for (;;) {
    if (at.empty()) break;
    const auto known = complete_.find(at.Identity());
    if (known != complete_.end()) {
      parentComplete = known->second;
      break;
    }
    unanswered.push_back(at);
    at = at.Parent();
  }
  for (auto it = unanswered.rbegin(); it != unanswered.rend(); ++it) {
    parentComplete = parentComplete && OwnBindingsInMap(*it);
    complete_.emplace(it->Identity(), parentComplete);
  }
  return parentComplete;
}

bool TypePrefixCollector::OwnBindingsInMap(const PrefixScope& scope) const {
  for (const PrefixBinding& binding : scope.OwnBindings()) {
    if (prefixesByUri_.find(binding.namespaceUri) == prefixesByUri_.end()) return false;
  }
  return true;
}

}  // namespace kx::codegen
