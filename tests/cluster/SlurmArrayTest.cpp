// The batch as a Slurm job array of three shards, against a local run.
#include <gtest/gtest.h>

#include "common/TestUtil.h"

namespace scalora {
namespace {

constexpr int kSkipped = 77;

TEST(SlurmArray, ShardsOnSlurmEqualALocalRun) {
  const std::string source = SCALORA_SOURCE_DIR;
  std::string output;
  const int status = testing::RunProgram(
      {"/usr/bin/timeout", "150", "bash", source + "/tests/cluster/slurm-array.sh", testing::BinDir(), source}, output);
  if (status == kSkipped) GTEST_SKIP() << output;
  EXPECT_EQ(status, 0) << output;
}

}  // namespace
}  // namespace scalora
