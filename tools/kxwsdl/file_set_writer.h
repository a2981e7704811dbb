// Writing a set of files into one folder all together or not at all: every file goes to
// a temporary name first, and only when all of them are complete are they renamed into
// place. A run that fails on the way leaves the folder as it found it, instead of a mix
// of an earlier run's files and this run's.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace kx::cli {

struct OutputFile {
  std::string name;  // UTF-8; a plain file name, no folder part
  std::string bytes;
};

struct FileSetOutcome {
  enum class Failure { None, Write, Rename };
  Failure failure = Failure::None;
  std::string file;    // the file that failed
  std::string reason;  // the system's words for why
  // Names already renamed into place when a rename failed part-way; those files now
  // hold this run's text.
  std::vector<std::string> replaced;

  bool Written() const { return failure == Failure::None; }
};

// WriteFileSet()
//
// Nothing is written when a name is not a plain file name (empty, "." or "..", or with
// a folder separator): the outcome is a Write failure naming it.
// Writes each file to ".NAME.tmpXXXXXX" in the folder (created exclusively, so nothing
// that exists is touched, with the permissions any new file gets under the umask) and
// closes it; then renames all of them over their names. When a temporary
// cannot be made or written, every temporary is removed and no name in the folder
// changes. The temporary name is longer than the final one, so a name the file system
// finds too long fails there, before anything is renamed.
FileSetOutcome WriteFileSet(const std::filesystem::path& folder, const std::vector<OutputFile>& files);

}  // namespace kx::cli
