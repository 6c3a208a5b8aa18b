// The association writer's tests show their message boxes on the headless
// backend.
#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv) {
  setenv("VORELPACK_BACKEND", "headless", 1);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
