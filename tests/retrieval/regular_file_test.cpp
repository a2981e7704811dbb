// The one reader of files named from outside: regular files whole and byte for byte
// within a size limit, everything else refused without blocking.
#include "platform/regular_file.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "retrieval/special_files.h"

#ifndef _WIN32
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#endif

namespace kx {
namespace {

using platform::FileReadResult;
using platform::FileReadStatus;
using platform::ReadRegularFile;

// The file is written in binary mode so CR LF and zero bytes land unchanged. The temporary stream
// closes at the end of the statement, so the file is complete before its path is returned.
std::string Write(const std::filesystem::path& path, const std::string& content) {
  std::ofstream(path, std::ios::binary) << content;
  return path.string();
}

// The limit is inclusive: a file of N bytes reads with a limit of N or N+1 and is TooLarge with
// N-1. A zero limit refuses any non-empty file yet still reads an empty one. On refusal the bytes
// stay empty.
TEST(RegularFileTest, ReadsWithinTheLimitAndRefusesOneByteMoreBeforeReading) {
  test::ScratchFolder folder("regular_file");
  // CR LF, a high byte and an embedded zero byte would all change under a text-mode read or a
  // C-string cut.
  std::string content = "<a>\r\n\xFF";
  // The zero byte is appended on its own because a zero inside the literal would end the string
  // built from it.
  content.push_back('\0');
  content += "tail";
  const std::string name = Write(folder.Path() / "doc.wsdl", content);
  struct Case {
    std::uint64_t limit;
    FileReadStatus status;
  };
  const Case cases[] = {
      {content.size(), FileReadStatus::Read},
      {content.size() + 1, FileReadStatus::Read},
      {content.size() - 1, FileReadStatus::TooLarge},
      {0, FileReadStatus::TooLarge},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.limit);
    const FileReadResult result = ReadRegularFile(name, c.limit);
    EXPECT_EQ(result.status, c.status);
    EXPECT_EQ(result.bytes.View(), c.status == FileReadStatus::Read ? content : "");
  }
  const FileReadResult empty = ReadRegularFile(Write(folder.Path() / "empty.xml", ""), 0);
  EXPECT_EQ(empty.status, FileReadStatus::Read);
  EXPECT_EQ(empty.bytes.View(), "");
}

TEST(RegularFileTest, AMissingFileOrAFolderIsUnreadable) {
  test::ScratchFolder folder("regular_file");
  // The empty name joins the missing file and the folder itself, and all three give Unreadable
  // with no bytes.
  for (const std::string& name : {(folder.Path() / "missing.wsdl").string(), folder.Path().string(), std::string()}) {
    SCOPED_TRACE(name);
    const FileReadResult result = ReadRegularFile(name, 1000);
    EXPECT_EQ(result.status, FileReadStatus::Unreadable);
    EXPECT_EQ(result.bytes.View(), "");
  }
}

#ifdef _WIN32

TEST(RegularFileTest, ADeviceIsUnreadable) {
  for (const char* name : {"NUL", "CON"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(ReadRegularFile(name, 1000).status, FileReadStatus::Unreadable);
  }
}

#else

TEST(RegularFileTest, AFifoADeviceAndASocketAreUnreadableWithoutBlocking) {
  test::ScratchFolder folder("regular_file");
  const std::filesystem::path fifo = folder.Path() / "pipe.wsdl";
  ASSERT_TRUE(test::MakeFifo(fifo));
  // The helper returns nothing when the read waited for a writer, so a blocking read fails this
  // ASSERT instead of hanging the run.
  const auto fromFifo = test::ReturnsWithoutBlocking(fifo, [&] { return ReadRegularFile(fifo.string(), 1000).status; });
  ASSERT_TRUE(fromFifo.has_value()) << "reading a FIFO blocked";
  EXPECT_EQ(*fromFifo, FileReadStatus::Unreadable);

  EXPECT_EQ(ReadRegularFile("/dev/null", 1000).status, FileReadStatus::Unreadable);
  // /dev/zero never ends; Unreadable rather than TooLarge shows it is refused for its kind, not
  // its size.
  EXPECT_EQ(ReadRegularFile("/dev/zero", 1000).status, FileReadStatus::Unreadable);

  const std::filesystem::path socketPath = folder.Path() / "sock";
  const int listener = socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(listener, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // sun_path must hold the path and its terminator; a longer path stops the test before strcpy.
  ASSERT_LT(socketPath.string().size(), sizeof address.sun_path);
  std::strcpy(address.sun_path, socketPath.c_str());
  // bind creates the socket file at the path, and the listener stays open until after the read.
  ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  EXPECT_EQ(ReadRegularFile(socketPath.string(), 1000).status, FileReadStatus::Unreadable);
  close(listener);
}

TEST(RegularFileTest, ASymbolicLinkToARegularFileIsFollowed) {
  test::ScratchFolder folder("regular_file");
  const std::string target = Write(folder.Path() / "doc.wsdl", "<a/>");
  // The link is followed to its target, and the target's kind decides, so a link to a regular file
  // reads normally.
  std::filesystem::create_symlink(target, folder.Path() / "link.wsdl");
  const FileReadResult result = ReadRegularFile((folder.Path() / "link.wsdl").string(), 1000);
  EXPECT_EQ(result.status, FileReadStatus::Read);
  EXPECT_EQ(result.bytes.View(), "<a/>");
}

#endif

}  // namespace
}  // namespace kx
