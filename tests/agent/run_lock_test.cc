#include "agent/run_lock.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "support/permission_override.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using tessaran::testing::TempDir;

TEST(RunLockTest, OneHolderAtATime) {
  TempDir dir;
  const fs::path file = dir.path() / "tessaran.lock";
  auto first = TRunLock::TryAcquire(file);
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(fs::exists(file));
  EXPECT_EQ(TRunLock::TryAcquire(file), nullptr);  // another holder, as another process would be
  first.reset();
  EXPECT_NE(TRunLock::TryAcquire(file), nullptr);
}

// A program folder nobody may write into still runs one at a time: the lock file placed there
// beforehand is locked for reading, and without one the folder itself is.
TEST(RunLockTest, AReadOnlyFolderIsLockedToo) {
  for (const bool placed : {true, false}) {
    TempDir dir;
    const fs::path file = dir.path() / "tessaran.lock";
    if (placed) std::ofstream(file) << "";
    ASSERT_EQ(::chmod(dir.path().c_str(), 0555), 0);
    if (placed) {
      ASSERT_EQ(::chmod(file.c_str(), 0444), 0);
    }
    {
      tessaran::testing::WithoutPermissionOverride guard;
      auto first = TRunLock::TryAcquire(file);
      EXPECT_NE(first, nullptr) << placed;
      EXPECT_EQ(TRunLock::TryAcquire(file), nullptr) << placed;
      EXPECT_EQ(fs::exists(file), placed);
    }
    ::chmod(dir.path().c_str(), 0755);
  }
}

}  // namespace
