// Prefix scopes as chains of links. A lookup walks the chain from the innermost link and
// searches each; a chain has at most one link per element from the root down, so it is
// bounded by the reader's depth limit.
#include "xml/prefix_scope.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <map>

namespace kx {

struct PrefixScope::Link {
  std::shared_ptr<const Link> parent;
  std::vector<PrefixBinding> own;  // sorted by prefix, one binding per prefix
  // The bindings that the last lookups from this link found, the latest first. The chain
  // above a link never changes, so a binding found once stays the answer for its
  // prefix; most lookups ask for one of the two prefixes asked before (the schema's and
  // the target namespace's, in type names), and a hit saves the walk up the chain.
  // Atomic so that lookups on a shared scope may run concurrently.
  mutable std::array<std::atomic<const PrefixBinding*>, 2> recentlyFound{nullptr, nullptr};
};

namespace {

bool PrefixLess(const PrefixBinding& a, const PrefixBinding& b) { return a.prefix < b.prefix; }

// Sorts by prefix and keeps the last declaration of each prefix.
void SortKeepingLast(std::vector<PrefixBinding>& bindings) {
  std::stable_sort(bindings.begin(), bindings.end(), PrefixLess);
  auto kept = bindings.begin();
  for (auto it = bindings.begin(); it != bindings.end(); ++it) {
    if (std::next(it) != bindings.end() && std::next(it)->prefix == it->prefix) continue;
    if (kept != it) *kept = std::move(*it);
    ++kept;
  }
  bindings.erase(kept, bindings.end());
}

// Prefixes are short and mostly differ in length: the units are compared in place, which
// costs less than a call for a few units.
bool SamePrefix(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i] != b[i]) return false;
  }
  return true;
}

// Most links hold a handful of bindings, where comparing for equality (mostly settled by
// the lengths) beats a binary search; the root of a document may hold thousands.
constexpr std::size_t kMaxLinearSearch = 8;

const PrefixBinding* FindOwn(const std::vector<PrefixBinding>& own, std::u16string_view prefix) {
  if (own.size() <= kMaxLinearSearch) {
    for (const PrefixBinding& binding : own) {
      if (SamePrefix(binding.prefix, prefix)) return &binding;
    }
    return nullptr;
  }
  const auto it = std::lower_bound(own.begin(), own.end(), prefix,
                                   [](const PrefixBinding& b, std::u16string_view p) { return b.prefix < p; });
  return it != own.end() && it->prefix == prefix ? &*it : nullptr;
}

}  // namespace

PrefixScope PrefixScope::Declare(std::vector<PrefixBinding> declarations) const {
  if (declarations.empty()) return *this;
  auto link = std::make_shared<Link>();
  link->parent = link_;
  link->own = std::move(declarations);
  SortKeepingLast(link->own);
  return PrefixScope(std::move(link));
}

const std::u16string* PrefixScope::Find(std::u16string_view prefix) const {
  const Link* const innermost = link_.get();
  if (innermost == nullptr) return nullptr;
  const PrefixBinding* latest = innermost->recentlyFound[0].load(std::memory_order_relaxed);
  if (latest != nullptr && SamePrefix(latest->prefix, prefix)) return &latest->namespaceUri;
  const PrefixBinding* before = innermost->recentlyFound[1].load(std::memory_order_relaxed);
  if (before != nullptr && SamePrefix(before->prefix, prefix)) return &before->namespaceUri;
  for (const Link* link = innermost; link != nullptr; link = link->parent.get()) {
    if (const PrefixBinding* binding = FindOwn(link->own, prefix)) {
      innermost->recentlyFound[1].store(latest, std::memory_order_relaxed);
      innermost->recentlyFound[0].store(binding, std::memory_order_relaxed);
      return &binding->namespaceUri;
    }
  }
  return nullptr;
}

std::span<const PrefixBinding> PrefixScope::OwnBindings() const {
  if (link_ == nullptr) return {};
  return link_->own;
}

PrefixScope PrefixScope::Parent() const { return link_ == nullptr ? PrefixScope() : PrefixScope(link_->parent); }

void PrefixScope::ForEachAbove(const PrefixScope& base, const Visitor& visit) const {
  const Link* const stop = base.link_.get();
  if (link_ == nullptr || link_.get() == stop) return;
  if (link_->parent.get() == stop) {
    for (const PrefixBinding& binding : link_->own) visit(binding.prefix, binding.namespaceUri);
    return;
  }
  // Innermost first, so the first binding kept for a prefix is the one in force.
  const auto byPrefix = [](const std::u16string* a, const std::u16string* b) { return *a < *b; };
  std::map<const std::u16string*, const std::u16string*, decltype(byPrefix)> inForce(byPrefix);
  for (const Link* link = link_.get(); link != stop && link != nullptr; link = link->parent.get()) {
    for (const PrefixBinding& binding : link->own) inForce.try_emplace(&binding.prefix, &binding.namespaceUri);
  }
  for (const auto& [prefix, uri] : inForce) visit(*prefix, *uri);
}

}  // namespace kx
