/*
 * Checks ReadWholeFile against files written into a temporary directory that each test gets to
 * itself: the exact bytes come back, including line ends, a zero byte and bytes above 0x7F; a
 * large file and an empty file both read; a path that cannot be read yields std::nullopt. SetUp
 * creates the directory and TearDown removes it with everything in it.
 */
#include "retrieval/file_reader.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

namespace kx {
namespace {

class FileReaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // The test name together with the fixture's address gives each test its own directory.
    dir_ = std::filesystem::temp_directory_path() / (std::string("kx_file_reader_") + info->name() + "_" +
                                                     std::to_string(reinterpret_cast<std::uintptr_t>(this)));
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override {
    // The error_code overload of remove_all reports a failure here instead of throwing it out of
    // TearDown.
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }

  std::string Write(const std::string& name, const std::string& content) {
    const std::filesystem::path path = dir_ / name;
    // Binary mode keeps CR LF as written. The temporary stream is flushed and closed at the end of
    // this statement, so the file is complete before its path is returned.
    std::ofstream(path, std::ios::binary) << content;
    return path.string();
  }

  std::filesystem::path dir_;
};

TEST_F(FileReaderTest, ReadsTheWholeContentByteForByte) {
  // Binary mode: CR LF, a zero byte and bytes above 0x7F come back unchanged.
  std::string content = "<a>\r\n\xEF\xBB\xBF\xFF";
  content.push_back('\0');
  content += "tail\x1A more";
  const std::string name = Write("doc.wsdl", content);
  EXPECT_EQ(ReadWholeFile(name), content);
}

TEST_F(FileReaderTest, ReadsALargeFile) {
  std::string content;
  // Truncating i * 7 to char cycles through every byte value. For example, i = 37 gives 259, which
  // is stored as 3.
  for (int i = 0; i < 300000; ++i) content.push_back(static_cast<char>(i * 7));
  EXPECT_EQ(ReadWholeFile(Write("large.xml", content)), content);
}

TEST_F(FileReaderTest, EmptyFileGivesEmptyContent) {
  const auto read = ReadWholeFile(Write("empty.xml", ""));
  ASSERT_TRUE(read.has_value());
  EXPECT_TRUE(read->empty());
}

TEST_F(FileReaderTest, FailsWhenTheFileCannotBeOpenedOrRead) {
  // A missing file, an empty path and a directory all have to fail rather than yield empty
  // content.
  EXPECT_EQ(ReadWholeFile((dir_ / "missing.wsdl").string()), std::nullopt);
  EXPECT_EQ(ReadWholeFile(""), std::nullopt);
  EXPECT_EQ(ReadWholeFile(dir_.string()), std::nullopt);
}

}  // namespace
}  // namespace kx
