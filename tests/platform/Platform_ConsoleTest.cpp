#include <gtest/gtest.h>

#include <string>

#include "platform/Platform_Console.h"

TEST(IntToText, DigitsInAnyRadix) {
  struct Case {
    int32_t value;
    int32_t radix;
    const char* text;
  };
  const Case cases[] = {{0, 10, "0"},
                        {-255, 16, "-ff"},
                        {5, 1, ""},
                        {5, 37, ""},
                        {35, 36, "z"},
                        {-1, 2, "-1"},
                        {INT32_MIN, 2, "-10000000000000000000000000000000"},
                        {INT32_MIN, 10, "-2147483648"},
                        {INT32_MAX, 36, "zik0zj"}};
  for (const Case& c : cases) {
    char buf[34];
    EXPECT_EQ(IntToText(c.value, buf, c.radix), buf);
    EXPECT_STREQ(buf, c.text) << c.value << " radix " << c.radix;
  }
}

TEST(Console, BothHandlesReachStandardOutput) {
  EXPECT_EQ(DebugConsole, MessageConsole);
  EXPECT_TRUE(DebugConsole->Query());
  testing::internal::CaptureStdout();
  DebugConsole->Output("MemoryManager allocated: %d\n", 42);
  MessageConsole->Output("%s", "no line end");
  std::fflush(stdout);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "MemoryManager allocated: 42\nno line end");
}

TEST(Console, ErrorStreamCollectsEverythingInOrder) {
  TErrStreamConsole console;
  EXPECT_STREQ(console.Text(), "");
  EXPECT_EQ(console.Capacity(), TErrStreamConsole::kInitialCapacity);
  std::string expected;
  for (int i = 0; i < 200; i++) {
    std::string line(999, char('a' + i % 26));
    console.Output("%s\n", line.c_str());
    expected += line + "\n";
  }
  EXPECT_EQ(console.Text(), expected);
  EXPECT_GT(console.Capacity(), expected.size());
  // One call adds at most 16,383 characters.
  TErrStreamConsole one;
  one.Output("%s", std::string(20000, 'x').c_str());
  EXPECT_EQ(std::string(one.Text()).size(), 16383u);
}
