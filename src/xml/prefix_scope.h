// The namespace prefixes in scope at one element. Each element that declares prefixes
// adds one small link holding only its own declarations on top of the scope it
// inherits, so a document with many declarations and many elements never copies what an
// element inherits, and records that keep a scope share it.
#pragma once

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kx {

// One declaration; the empty prefix stands for the default namespace.
struct PrefixBinding {
  std::u16string prefix;
  std::u16string namespaceUri;
};

// An immutable value that is cheap to copy: copies share the links. The empty scope
// binds nothing.
class PrefixScope {
 public:
  PrefixScope() = default;

  // This scope with the declarations on top. Of two declarations of one prefix the later
  // wins; declaring nothing gives this same scope.
  PrefixScope Declare(std::vector<PrefixBinding> declarations) const;

  // The namespace URI bound to the prefix, innermost declaration first; null when the
  // prefix is not in scope. The text lives as long as any scope sharing this link.
  const std::u16string* Find(std::u16string_view prefix) const;

  bool empty() const { return link_ == nullptr; }

  // The declarations of the innermost link alone, in prefix order: what this scope adds
  // to the one it was declared on.
  std::span<const PrefixBinding> OwnBindings() const;

  // Calls visit(prefix, namespaceUri) for every binding in scope, in prefix order, with
  // the innermost declaration of each prefix.
  using Visitor = std::function<void(const std::u16string& prefix, const std::u16string& namespaceUri)>;
  void ForEach(const Visitor& visit) const { ForEachAbove(PrefixScope(), visit); }
  // The same for the bindings declared in the links above base, a scope on this one's
  // chain (the empty scope for all), each as the innermost of those links declares it.
  void ForEachAbove(const PrefixScope& base, const Visitor& visit) const;

  // Two scopes are the same object when they share their innermost link.
  const void* Identity() const { return link_.get(); }
  // The scope this one was declared on.
  PrefixScope Parent() const;

 private:
  struct Link;
  explicit PrefixScope(std::shared_ptr<const Link> link) : link_(std::move(link)) {}

  std::shared_ptr<const Link> link_;
};

}  // namespace kx
