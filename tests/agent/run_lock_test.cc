#include "agent/run_lock.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "foundation/exceptions.h"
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

// In a state folder others may write (sticky, as /tmp), another user's lock file or a link at its
// name would hold every run off as "another run in progress": refused by name instead, each run
// failing to start until it is removed.
TEST(RunLockTest, ALockFileOfAnotherUserOrALinkIsRefused) {
  for (const bool link : {false, true}) {
    TempDir dir;
    ASSERT_EQ(::chmod(dir.path().c_str(), 01777), 0);
    const fs::path file = dir.path() / "tessaran.lock";
    if (link) {
      fs::create_symlink(dir.path() / "outro", file);
    } else {
      std::ofstream(file) << "";
      ASSERT_EQ(::chmod(file.c_str(), 0644), 0);
      ASSERT_EQ(::chown(file.c_str(), 65534, 65534), 0);
    }
    try {
      TRunLock::TryAcquire(file);
      ADD_FAILURE() << "taken: " << link;
    } catch (const KroException& e) {
      const std::string text = e.what();
      EXPECT_NE(text.find(file.string()), std::string::npos) << text;
      EXPECT_NE(text.find(link ? "é um link simbólico" : "pertence a outro usuário (uid 65534)"), std::string::npos)
          << text;
      EXPECT_NE(text.find("remova-o"), std::string::npos) << text;
    }
    EXPECT_FALSE(fs::exists(dir.path() / "outro"));
  }
}

}  // namespace
