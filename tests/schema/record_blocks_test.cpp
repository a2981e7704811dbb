// Records kept in blocks: they stay where they were made, come back in order by index
// and by iteration, and each is destroyed once with its list.
#include <gtest/gtest.h>

#include <cstddef>
#include <stdexcept>
#include <vector>

#include "schema/record_blocks.h"

namespace kx {
namespace {

struct Counted {
  Counted() { ++alive; }
  ~Counted() { --alive; }
  Counted(const Counted&) = delete;
  Counted& operator=(const Counted&) = delete;
  std::size_t id = 0;
  static inline int alive = 0;
};

TEST(RecordBlocksTest, RecordsStayInPlaceAndComeBackInOrder) {
  // Sizes around the block boundaries (2, 4, 8, 12, 20, 28) and one spanning many blocks.
  for (const std::size_t count : {0u, 1u, 2u, 3u, 4u, 5u, 8u, 9u, 12u, 13u, 20u, 21u, 1000u}) {
    SCOPED_TRACE(count);
    {
      RecordBlocks<Counted> blocks;
      std::vector<Counted*> made;
      for (std::size_t i = 0; i < count; ++i) {
        Counted* record = blocks.Emplace();
        record->id = i;
        made.push_back(record);
      }
      EXPECT_EQ(blocks.size(), count);
      EXPECT_EQ(blocks.empty(), count == 0);
      std::vector<Counted*> iterated(blocks.begin(), blocks.end());
      EXPECT_EQ(iterated, made);
      for (std::size_t i = 0; i < count; ++i) {
        EXPECT_EQ(blocks[i], made[i]);
        EXPECT_EQ(blocks.at(i)->id, i);
      }
      EXPECT_THROW(blocks.at(count), std::out_of_range);
      EXPECT_EQ(Counted::alive, static_cast<int>(count));
    }
    EXPECT_EQ(Counted::alive, 0);
  }
}

}  // namespace
}  // namespace kx
