// Documents held in memory under their full locations, served to a client in place of
// files and HTTP, counting how often each location was asked for.
#pragma once

#include <map>
#include <optional>
#include <string>

#include "retrieval/document_source.h"

namespace kx::test {

class MemorySource final : public DocumentSource {
 public:
  void Add(const std::string& location, std::string text) { documents_[location] = std::move(text); }

  std::optional<std::string> Read(const std::string& location) const override {
    ++reads_[location];
    const auto found = documents_.find(location);
    if (found == documents_.end()) return std::nullopt;
    return found->second;
  }

  int Reads(const std::string& location) const {
    const auto found = reads_.find(location);
    return found == reads_.end() ? 0 : found->second;
  }
  // How many different locations were asked for.
  std::size_t LocationsRead() const { return reads_.size(); }

 private:
  std::map<std::string, std::string> documents_;
  mutable std::map<std::string, int> reads_;
};

}  // namespace kx::test
