#include <gtest/gtest.h>

#include "platform/MemoryManager.h"

TEST(MemoryManager, ZeroSizeGivesNullAndNullFreeIsIgnored) {
  EXPECT_EQ(MEM_ALLOC(0, false), nullptr);
  MEM_FREE(nullptr);
  EXPECT_EQ(MEM_REALLOC(nullptr, 0), nullptr);
}
