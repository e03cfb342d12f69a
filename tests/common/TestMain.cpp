// Every test program starts here: the user's real folders are replaced by
// temporary ones so no test touches the real home.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "common/TestUtil.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  scalora::testing::TTempDir home;
  for (const char* name : {"SCALORA_HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"}) {
    std::string dir = home / name;
    std::filesystem::create_directories(dir);
    std::filesystem::permissions(dir, std::filesystem::perms::owner_all);
    setenv(name, dir.c_str(), 1);
  }
  return RUN_ALL_TESTS();
}
