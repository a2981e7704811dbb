// Writing a set of files all together or not at all: what the folder holds after a run
// that succeeds, one that fails while writing, and one whose renames fail part-way.
#include "file_set_writer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace kx::cli {
namespace {

std::string ReadBinary(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream content;
  content << file.rdbuf();
  return content.str();
}

// Every entry with its content; a folder shows as "<folder>".
std::map<std::string, std::string> Listing(const std::filesystem::path& folder) {
  std::map<std::string, std::string> listing;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    listing[entry.path().filename().string()] = entry.is_directory() ? "<folder>" : ReadBinary(entry.path());
  }
  return listing;
}

// A fresh folder holding "old.txt" and "a.txt" from an earlier run.
std::filesystem::path FolderWithOldFiles(const std::string& name) {
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / ("kx_file_set_" + name);
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  std::ofstream(folder / "old.txt", std::ios::binary) << "old";
  std::ofstream(folder / "a.txt", std::ios::binary) << "earlier a";
  return folder;
}

TEST(FileSetWriterTest, WritesEveryFileAndReplacesEarlierOnes) {
  const std::filesystem::path folder = FolderWithOldFiles("written");
  const std::string binary("\0\r\n\xFF", 4);
  const FileSetOutcome outcome =
      WriteFileSet(folder, {{"a.txt", "new a"}, {"empty.txt", ""}, {"bin.dat", binary}, {"caf\xC3\xA9.txt", "e"}});
  ASSERT_TRUE(outcome.Written()) << outcome.file << ": " << outcome.reason;
  EXPECT_TRUE(outcome.replaced.empty());
  const std::map<std::string, std::string> expected = {
      {"a.txt", "new a"}, {"bin.dat", binary}, {"caf\xC3\xA9.txt", "e"}, {"empty.txt", ""}, {"old.txt", "old"}};
  EXPECT_EQ(Listing(folder), expected);
  std::filesystem::remove_all(folder);
}

TEST(FileSetWriterTest, AFileThatCannotBeWrittenLeavesTheFolderAsItWas) {
  const std::filesystem::path folder = FolderWithOldFiles("unwritten");
  const auto before = Listing(folder);
  // Written first, then one no file system takes: the first must not replace "a.txt".
  const FileSetOutcome outcome =
      WriteFileSet(folder, {{"a.txt", "new a"}, {"b.txt", "b"}, {std::string(400, 'n') + ".txt", "n"}});
  EXPECT_EQ(outcome.failure, FileSetOutcome::Failure::Write);
  EXPECT_EQ(outcome.file, std::string(400, 'n') + ".txt");
  EXPECT_FALSE(outcome.reason.empty());
  EXPECT_TRUE(outcome.replaced.empty());
  EXPECT_EQ(Listing(folder), before);
  std::filesystem::remove_all(folder);
}

TEST(FileSetWriterTest, ANameThatWouldLeaveTheFolderWritesNothing) {
  const std::vector<std::string> names = {"", ".", "..", "../escaped.txt", "sub/x.txt"};
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    const std::filesystem::path folder = FolderWithOldFiles("not_plain");
    const auto before = Listing(folder);
    const FileSetOutcome outcome = WriteFileSet(folder, {{"a.txt", "new a"}, {name, "x"}});
    EXPECT_EQ(outcome.failure, FileSetOutcome::Failure::Write);
    EXPECT_EQ(outcome.file, name);
    EXPECT_EQ(outcome.reason, "not a plain file name");
    EXPECT_EQ(Listing(folder), before);
    EXPECT_FALSE(std::filesystem::exists(folder.parent_path() / "escaped.txt"));
    std::filesystem::remove_all(folder);
  }
}

TEST(FileSetWriterTest, ARenameThatFailsPartWayTellsWhatWasReplaced) {
  const std::filesystem::path folder = FolderWithOldFiles("rename");
  // A folder (not empty) where "b.txt" should go: no file can be renamed over it.
  std::filesystem::create_directories(folder / "b.txt");
  std::ofstream(folder / "b.txt" / "inside", std::ios::binary) << "inside";
  const FileSetOutcome outcome = WriteFileSet(folder, {{"a.txt", "new a"}, {"b.txt", "b"}, {"c.txt", "c"}});
  EXPECT_EQ(outcome.failure, FileSetOutcome::Failure::Rename);
  EXPECT_EQ(outcome.file, "b.txt");
  EXPECT_FALSE(outcome.reason.empty());
  EXPECT_EQ(outcome.replaced, std::vector<std::string>{"a.txt"});
  // No temporaries stay behind, and "c.txt" never appears.
  const std::map<std::string, std::string> expected = {{"a.txt", "new a"}, {"b.txt", "<folder>"}, {"old.txt", "old"}};
  EXPECT_EQ(Listing(folder), expected);
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace kx::cli
