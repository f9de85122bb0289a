#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include <gtest/gtest.h>

#include "foundation/file_system.h"
#include "foundation/sql_holder.h"
#include "foundation/system_info.h"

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
