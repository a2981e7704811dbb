// Where the tests find their fixtures, the sources they check and the shared corpus of
// real-world documents.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace kx::test {

// Path of a fixture under tests/data.
std::string DataPath(const std::string& name);

// Path of a file in the source tree, relative to its root (src/component/...).
std::string SourcePath(const std::string& name);

// The corpus folder, or empty when it is absent (tests then skip with a message).
std::optional<std::string> CorpusDir();

// The documents the corpus manifest lists, as paths relative to the corpus folder.
std::vector<std::string> CorpusDocuments(const std::string& corpus);

// A file:// location for a path on disk.
std::string FileLocation(const std::string& path);

}  // namespace kx::test
