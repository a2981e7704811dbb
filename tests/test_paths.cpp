// Fixture and corpus locations for the tests.
#include "test_paths.h"

#include <filesystem>
#include <fstream>

namespace kx::test {

std::string DataPath(const std::string& name) { return std::string(KX_TEST_DATA_DIR) + "/" + name; }

std::string SourcePath(const std::string& name) { return std::string(KX_SOURCE_DIR) + "/" + name; }

std::optional<std::string> CorpusDir() {
  std::error_code error;
  // The error_code overload makes a missing or unreadable corpus directory give nullopt instead of
  // throwing.
  if (std::filesystem::is_directory(KX_CORPUS_DIR, error)) return std::string(KX_CORPUS_DIR);
  return std::nullopt;
}

std::vector<std::string> CorpusDocuments(const std::string& corpus) {
  // If the manifest cannot be opened, the first getline fails and an empty list is returned.
  std::ifstream manifest(corpus + "/MANIFEST.tsv", std::ios::binary);
  std::vector<std::string> paths;
  std::string line;
  std::getline(manifest, line);  // the header
  while (std::getline(manifest, line)) paths.push_back(line.substr(0, line.find('\t')));
  return paths;
}

std::string FileLocation(const std::string& path) { return "file://" + path; }

}  // namespace kx::test
