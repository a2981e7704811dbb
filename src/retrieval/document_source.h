// Where the documents of a load come from when they do not come from files or HTTP:
// documents held in memory under fixed locations (tests and fuzzing).
#pragma once

#include <optional>
#include <string>

namespace kx {

class DocumentSource {
 public:
  virtual ~DocumentSource() = default;

  // The bytes of the document at the full location; empty when there is none.
  virtual std::optional<std::string> Read(const std::string& location) const = 0;
};

}  // namespace kx
