// How the readers of imports and includes get the documents they reference, without
// knowing how or from where the document that refers to them was loaded.
#pragma once

#include <memory>
#include <string>

namespace kx {

class WsdlModel;

class ReferenceLoader {
 public:
  virtual ~ReferenceLoader() = default;

  // Reads the document at the location (UTF-8), resolved against the base location of
  // the referring document, into a model of its own. Null when it cannot be loaded: an
  // unknown form, an unreadable file, a failed fetch, a syntax error, a reference that
  // closes a cycle or nests too deep, or a local file referenced by a remote document.
  // Faults raised as values while reading it pass unchanged.
  virtual std::unique_ptr<WsdlModel> Load(const std::string& location, const std::string& baseLocation) const = 0;
};

}  // namespace kx
