// The framework's tests run on the headless backend.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "gui.h"

int main(int argc, char** argv) {
  setenv("VORELPACK_BACKEND", "headless", 1);
  // A copy of the program, started in a folder of a test's own, tells where
  // it finds the resources folder from there.
  if (argc == 2 && std::string(argv[1]) == "--find-resources-folder") {
    std::printf("%s\n", FindResourcesFolder().c_str());
    return 0;
  }
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
