#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/file_system.h"
#include "foundation/sql_holder.h"
#include "foundation/system_info.h"
#include "support/temp_dir.h"

namespace {

TEST(FileSystemTest, PathCombine) {
  EXPECT_EQ(PathCombine({"/app/", "/Logs/"}), "/app/Logs");
  EXPECT_EQ(PathCombine({"", "Logs"}), "Logs");
  EXPECT_EQ(PathCombine({"/opt/tessaran", "Logs", "Tessaran"}), "/opt/tessaran/Logs/Tessaran");
  EXPECT_EQ(PathCombine({"/", "Logs"}), "/Logs");
  EXPECT_EQ(PathCombine({"a//", "", "//b"}), "a/b");
}

TEST(FileSystemTest, ExtensionsAndTheProgramsOwnNames) {
  EXPECT_EQ(InsertBeforeExtension("/x/app.txt", "_20260310_1"), "/x/app_20260310_1.txt");
  EXPECT_EQ(InsertBeforeExtension("/x.d/app", "_1"), "/x.d/app_1");
  EXPECT_TRUE(HasExtension("a.log"));
  EXPECT_FALSE(HasExtension("/x.d/app"));
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe");
  EXPECT_EQ(AppPath(), exe.parent_path().string() + "/");
  EXPECT_EQ(AppExeName(), "foundation_tests");
  EXPECT_EQ(AppParentFolder(), exe.parent_path().parent_path().string());
}

// What a run killed before Commit leaves is told by its name, and only such names are: a cleaner
// must never take another file that merely looks alike.
TEST(FileSystemTest, AReplacingFilesTemporaryIsKnownByItsName) {
  const tessaran::testing::TempDir dir("tessaran-replacing");
  TReplacingFile file(dir / "SPED_01-01_a_31-01_(ICMS).txt");
  ASSERT_EQ(file.Create(), 0);
  EXPECT_EQ(ReplacingFileTarget(file.TempPath().filename().string()), "SPED_01-01_a_31-01_(ICMS).txt");
  const struct {
    const char* name;
    const char* target;  // empty: not a temporary
  } table[] = {
      {".Zerb.ini.0123456789ABCDEF.tmp", "Zerb.ini"},
      {"..0123456789ABCDEF.tmp", ""},                   // no file name
      {"Zerb.ini.0123456789ABCDEF.tmp", ""},            // no leading dot
      {".Zerb.ini.0123456789ABCDEG.tmp", ""},           // not hex
      {".Zerb.ini.0123456789abcdef.tmp", ""},           // not the digits it writes
      {".Zerb.ini.0123456789ABCDE.tmp", ""},            // one digit short
      {".Zerb.ini-0123456789ABCDEF.tmp", ""},           // no dot before the digits
      {".Zerb.ini.0123456789ABCDEF.tmp.bak", ""},
      {".0123456789ABCDEF.tmp", ""},
  };
  for (const auto& c : table) {
    EXPECT_EQ(ReplacingFileTarget(c.name), c.target) << c.name;
    EXPECT_EQ(IsReplacingFileTemp(c.name), *c.target != '\0') << c.name;
  }
}

// Two writers of one file never meet in a temporary file (each name is new and created
// exclusively), nothing is left beside the file, and the file changes only on Commit.
TEST(FileSystemTest, AReplacingFileChangesTheFileOnlyWhenCommitted) {
  const tessaran::testing::TempDir dir("tessaran-replacing");
  const std::filesystem::path file = dir / "SPED.txt";
  WriteFileReplacing(file, "primeiro");
  auto names = [&dir] {
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) found.push_back(entry.path().filename());
    return found;
  };
  {
    TReplacingFile first(file), second(file);
    ASSERT_EQ(first.Create(), 0);
    ASSERT_EQ(second.Create(), 0);
    EXPECT_NE(first.TempPath(), second.TempPath());
    EXPECT_EQ(first.TempPath().parent_path(), dir.path());
    EXPECT_EQ(first.Write("segundo"), 0);
    EXPECT_EQ(second.Write("abandonado"), 0);
    EXPECT_EQ(names().size(), 3u);
    EXPECT_EQ(first.Commit(), 0);
    EXPECT_TRUE(first.TempPath().empty());
  }  // the second is dropped without Commit
  std::ifstream in(file, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "segundo");
  EXPECT_EQ(names(), std::vector<std::string>{"SPED.txt"});
}

TEST(SystemInfoTest, MachineFacts) {
  const TSystemInfo info;
  EXPECT_GT(info.TotalMemory, 0u);
  EXPECT_LE(info.FreeMemory, info.TotalMemory);
  EXPECT_GT(info.DiskSize, 0);
  EXPECT_LE(info.DiskFree, info.DiskSize);
  EXPECT_NE(info.OsVersion.find(" - "), std::string::npos);
  EXPECT_GT(ProcessWorkingSet(), 0u);
  EXPECT_LE(ComputerName().size(), 15u);
  EXPECT_FALSE(WindowsUserName().empty());
}

TEST(SystemInfoTest, VersionsAndLibraries) {
  EXPECT_EQ(FileVersionDef(""), "0.0.0");
  EXPECT_EQ(FileVersionDef("/etc/hostname"), "0.0.0");
  EXPECT_EQ(FileVersionDef("/nao/existe"), "0.0.0");
  EXPECT_THROW(FileVersion("/etc/hostname"), EOSError);
  const std::string version = AppVersion();
  EXPECT_EQ(std::count(version.begin(), version.end(), '.'), 3) << version;
  EXPECT_EQ(FileVersion("/proc/self/exe"), version);
  EXPECT_NE(ModulePath("libc.so.6").find("libc.so.6"), std::string::npos);
  EXPECT_EQ(ModulePath("libnaoexiste.so"), "");
}

TEST(SQLHolderTest, TextIsTheLinesEachWithALineBreak) {
  TSQLHolder holder;
  std::vector<std::string> lines = {"SELECT *", "FROM T"};
  holder.SetSQL(lines);
  lines.push_back("WHERE 1 = 0");
  EXPECT_EQ(holder.Text(), "SELECT *\nFROM T\n");
  EXPECT_EQ(TSQLHolder().Text(), "");
}

}  // namespace
