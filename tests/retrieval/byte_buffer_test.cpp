// The buffer that file reads write into: room handed out keeps what was written before it,
// across every growth, and a moved buffer leaves nothing behind.
#include "platform/byte_buffer.h"

#include <gtest/gtest.h>

#include <string>

namespace kx {
namespace {

using platform::ByteBuffer;

TEST(ByteBufferTest, KeepsEveryPieceAcrossGrowth) {
  ByteBuffer buffer;
  std::string expected;
  for (std::size_t piece = 0; piece < 200; ++piece) {
    const std::string bytes(piece % 37, static_cast<char>('a' + piece % 26));
    if (piece % 2 == 0) {
      buffer.Append(bytes.data(), bytes.size());
    } else {
      char* at = buffer.Extend(bytes.size());
      bytes.copy(at, bytes.size());
    }
    expected += bytes;
    ASSERT_EQ(buffer.View(), expected);
  }
  buffer.Truncate(5);
  EXPECT_EQ(buffer.View(), expected.substr(0, 5));
  buffer.Truncate(100);  // never lengthens
  EXPECT_EQ(buffer.size(), 5u);
}

TEST(ByteBufferTest, AnEmptyBufferHasAnAddress) {
  ByteBuffer buffer;
  EXPECT_NE(buffer.data(), nullptr);
  buffer.Extend(0);
  EXPECT_NE(buffer.data(), nullptr);
  EXPECT_EQ(buffer.View(), "");
}

TEST(ByteBufferTest, ReservedRoomTakesAppendsInPlace) {
  ByteBuffer buffer;
  buffer.Reserve(64);
  EXPECT_TRUE(buffer.empty());
  buffer.Append("abc", 3);
  const char* start = buffer.data();
  for (int i = 0; i < 20; ++i) buffer.Append("xyz", 3);
  EXPECT_EQ(buffer.data(), start);
  EXPECT_EQ(buffer.size(), 63u);
}

TEST(ByteBufferTest, MovesItsBytes) {
  ByteBuffer source;
  source.Append("document", 8);
  ByteBuffer target(std::move(source));
  EXPECT_EQ(target.View(), "document");
  EXPECT_TRUE(source.empty());  // NOLINT(bugprone-use-after-move): moved-from state is part of the contract
  ByteBuffer other;
  other.Append("x", 1);
  other = std::move(target);
  EXPECT_EQ(other.View(), "document");
}

}  // namespace
}  // namespace kx
