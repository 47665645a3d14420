#include <gtest/gtest.h>

#include "shared/platform/program.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // A program ending inside a test throws instead of ending the test run.
  ThrowOnProgramEnd();
  return RUN_ALL_TESTS();
}
