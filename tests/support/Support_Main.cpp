// The entry of every test suite: the start-up step installs the services upper areas offer lower
// ones, as the program does first thing, before any test runs.
#include <gtest/gtest.h>

#include "services/Services_Install.h"

int main(int argc, char** argv) {
  Services_Install();
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
