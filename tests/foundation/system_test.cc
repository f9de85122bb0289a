#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <iterator>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "foundation/file_system.h"
#include "foundation/sql_holder.h"
#include "foundation/system_info.h"
#include "support/temp_dir.h"

namespace {

using ::testing::HasSubstr;
using ::testing::ThrowsMessage;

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

// "nobody" stands for another local user; the tests run as root, who can give a folder away.
uid_t OtherUser() {
  const struct passwd* pw = ::getpwnam("nobody");
  return pw != nullptr ? pw->pw_uid : 65534;
}

std::string Bytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A file long enough to be made durable stretch by stretch on a thread of its own keeps every byte
// in order when committed, and leaves nothing behind when dropped in the middle of a stretch.
TEST(FileSystemTest, ALongReplacingFileIsWholeWhenCommittedAndGoneWhenDropped) {
  const tessaran::testing::TempDir dir("tessaran-replacing");
  const std::filesystem::path file = dir / "SPED.txt";
  constexpr size_t kPedaco = size_t{1} << 20;
  constexpr int kPedacos = 70;  // beyond the stretch made durable on the file's own thread
  auto pedaco = [](int i) { return std::string(kPedaco, static_cast<char>('A' + i % 26)); };
  for (const bool confirma : {true, false}) {
    SCOPED_TRACE(confirma ? "committed" : "dropped");
    WriteFileReplacing(file, "antigo");
    {
      TReplacingFile novo(file);
      ASSERT_EQ(novo.Create(), 0);
      for (int i = 0; i < kPedacos; ++i) ASSERT_EQ(novo.Write(pedaco(i)), 0);
      if (confirma) {
        ASSERT_EQ(novo.Commit(), 0);
      }
    }
    const std::string lido = Bytes(file);
    if (!confirma) {
      EXPECT_EQ(lido, "antigo");
      continue;
    }
    ASSERT_EQ(lido.size(), kPedacos * kPedaco);
    for (int i = 0; i < kPedacos; ++i) {
      ASSERT_EQ(lido.compare(i * kPedaco, kPedaco, pedaco(i)), 0) << "piece " << i;
    }
  }
  std::vector<std::string> nomes;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) nomes.push_back(entry.path().filename());
  EXPECT_EQ(nomes, std::vector<std::string>{"SPED.txt"});
}

// A folder on the way that someone else controls is refused by name before anything is created in
// it, and a link is never written through: the file another user points at keeps its bytes.
TEST(FileSystemTest, AFileIsNeverWrittenThroughAWayAnotherUserControls) {
  if (::geteuid() != 0) GTEST_SKIP() << "giving a folder to another user needs root";
  namespace fs = std::filesystem;
  struct Case {
    const char* name;
    std::function<void(const fs::path& base, const fs::path& victim)> plant;
    const char* refused;  // the folder named by the refusal, under base; null when the write goes through
  };
  const Case cases[] = {
      {"folder of another user", [](const fs::path& base, const fs::path&) { ASSERT_EQ(::chown((base / "a/b").c_str(), OtherUser(), OtherUser()), 0); }, "a/b"},
      {"folder all can write, no sticky bit", [](const fs::path& base, const fs::path&) { fs::permissions(base / "a", fs::perms(0777)); }, "a"},
      {"folder the group can write", [](const fs::path& base, const fs::path&) { fs::permissions(base / "a/b", fs::perms(0775)); }, "a/b"},
      {"folder all can write, sticky bit", [](const fs::path& base, const fs::path&) { fs::permissions(base / "a", fs::perms(01777)); }, nullptr},
      {"link on the way", [](const fs::path& base, const fs::path& victim) {
         fs::remove(base / "a/b");
         fs::create_symlink(victim.parent_path(), base / "a/b");
       }, "a/b"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const tessaran::testing::TempDir dir("tessaran-safe");
    const fs::path base = dir / "sped";
    const fs::path victim = dir / "alvo" / "segredo.txt";
    fs::create_directories(base / "a/b");
    fs::create_directories(victim.parent_path());
    std::ofstream(victim, std::ios::binary) << "segredo do root";
    c.plant(base, victim);
    const fs::path file = base / "a/b/SPED.txt";
    if (c.refused != nullptr) {
      EXPECT_THAT([&] { WriteFileReplacing(file, "conteúdo"); },
                  ThrowsMessage<EPastaInsegura>(HasSubstr("A pasta \"" + (base / c.refused).string() + "\" foi recusada")));
    } else {
      WriteFileReplacing(file, "conteúdo");
      EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(file)));
      EXPECT_EQ(Bytes(file), "conteúdo");
    }
    EXPECT_EQ(Bytes(victim), "segredo do root");
    EXPECT_EQ(std::distance(fs::directory_iterator(victim.parent_path()), {}), 1);
  }
}

// In a folder others can write (sticky, as /tmp) the file replaced may be another user's: the new
// content stays ours and only we can change it; in our own folder it keeps owner and mode.
TEST(FileSystemTest, AReplacedFileOfAnotherUserIsNotHandedBack) {
  if (::geteuid() != 0) GTEST_SKIP() << "giving a file to another user needs root";
  namespace fs = std::filesystem;
  struct Case {
    const char* name;
    fs::perms folder;
    uid_t owner;
    mode_t mode;
  };
  const Case cases[] = {
      {"shared folder", fs::perms(01777), ::geteuid(), 0644},
      {"our folder", fs::perms(0755), OtherUser(), 0666},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const tessaran::testing::TempDir dir("tessaran-shared");
    const fs::path file = dir / "pasta" / "estado.json";
    fs::create_directories(file.parent_path());
    std::ofstream(file) << "antigo";
    ASSERT_EQ(::chown(file.c_str(), OtherUser(), OtherUser()), 0);
    ASSERT_EQ(::chmod(file.c_str(), 0666), 0);
    fs::permissions(file.parent_path(), c.folder);
    WriteFileReplacing(file, "novo");
    struct stat st{};
    ASSERT_EQ(::lstat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, c.owner);
    EXPECT_EQ(st.st_mode & 07777, c.mode);
    EXPECT_EQ(Bytes(file), "novo");
  }
}

// A link at the file's name: a configuration or state file that an administrator keeps elsewhere is
// written through to its target, which keeps its owner and mode and gets the new content; a link
// another user made in a folder all can write is never followed; a file replaced as a whole (the
// SPED file) takes the link's place and leaves what it pointed at alone.
TEST(FileSystemTest, ALinkAtTheNameIsWrittenThroughOnlyWhenOursAndAsked) {
  if (::geteuid() != 0) GTEST_SKIP() << "giving a link to another user needs root";
  namespace fs = std::filesystem;
  struct Case {
    const char* name;
    fs::perms folder;
    uid_t link_owner;
    TLinkAtName link;
    const char* target_after;  // nullptr: the write is refused
    bool link_stays;
  };
  const Case cases[] = {
      {"our link, written through", fs::perms(0755), 0, TLinkAtName::WriteThrough, "novo", true},
      {"another user's link in a shared folder", fs::perms(01777), OtherUser(), TLinkAtName::WriteThrough, nullptr, true},
      {"our link, replaced", fs::perms(0755), 0, TLinkAtName::Replace, "antigo", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const tessaran::testing::TempDir dir("tessaran-link");
    const fs::path target = dir / "etc" / "Zerb.ini";
    const fs::path link = dir / "opt" / "Zerb.ini";
    fs::create_directories(target.parent_path());
    fs::create_directories(link.parent_path());
    std::ofstream(target) << "antigo";
    ASSERT_EQ(::chown(target.c_str(), 0, OtherUser()), 0);
    ASSERT_EQ(::chmod(target.c_str(), 0640), 0);
    fs::create_symlink("../etc/Zerb.ini", link);
    ASSERT_EQ(::lchown(link.c_str(), c.link_owner, c.link_owner), 0);
    fs::permissions(link.parent_path(), c.folder);
    TReplacingFile file(link, 0600, c.link);
    int error = file.Create();
    if (error == 0) error = file.Write("novo");
    if (error == 0) error = file.Commit();
    EXPECT_EQ(error == 0, c.target_after != nullptr) << error;
    EXPECT_EQ(Bytes(target), c.target_after != nullptr ? c.target_after : "antigo");
    EXPECT_EQ(fs::is_symlink(link), c.link_stays);
    struct stat st{};
    ASSERT_EQ(::stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, 0u);
    EXPECT_EQ(st.st_gid, OtherUser());
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    // Nothing of the write is left beside the target or the link.
    EXPECT_EQ(std::distance(fs::directory_iterator(target.parent_path()), {}), 1);
    EXPECT_EQ(std::distance(fs::directory_iterator(link.parent_path()), {}), 1);
  }
}

// A state file is read once, through a descriptor in its checked folder: what a planted FIFO or a
// folder others can change would give is refused instead of read. One only the agent's user may
// have written (ReadOwnFileChecked) is refused too when it is another user's or others may write it.
TEST(FileSystemTest, AStateFileIsReadOnlyFromACheckedFolder) {
  namespace fs = std::filesystem;
  const tessaran::testing::TempDir dir("tessaran-read");
  fs::create_directories(dir / "etc");
  std::ofstream(dir / "etc" / "alvo.json") << "{\"a\":1}";
  struct Case {
    const char* name;
    std::function<void(const fs::path& folder)> plant;
    std::optional<std::string> read;  // nullopt with `throws` false: no file
    bool throws;
    bool own_throws;  // of ReadOwnFileChecked
  };
  const Case cases[] = {
      {"no file", [](const fs::path&) {}, std::nullopt, false, false},
      {"a regular file", [](const fs::path& f) { std::ofstream(f / "estado.json") << "conteúdo"; }, "conteúdo", false,
       false},
      {"a link of ours", [&](const fs::path& f) { fs::create_symlink(dir / "etc" / "alvo.json", f / "estado.json"); },
       "{\"a\":1}", false, false},
      {"a FIFO", [](const fs::path& f) { ASSERT_EQ(::mkfifo((f / "estado.json").c_str(), 0600), 0); }, std::nullopt, true,
       true},
      {"a folder all can write, no sticky bit",
       [](const fs::path& f) {
         std::ofstream(f / "estado.json") << "x";
         fs::permissions(f, fs::perms(0777));
       },
       std::nullopt, true, true},
      {"a file of another user",
       [](const fs::path& f) {
         std::ofstream(f / "estado.json") << "do outro";
         ASSERT_EQ(::chown((f / "estado.json").c_str(), 65534, 65534), 0);
       },
       "do outro", false, true},
      {"a file others may write",
       [](const fs::path& f) {
         std::ofstream(f / "estado.json") << "de todos";
         fs::permissions(f / "estado.json", fs::perms(0666));
       },
       "de todos", false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (::geteuid() != 0 && std::string(c.name) == "a file of another user") continue;
    const fs::path folder = dir / c.name;
    fs::create_directories(folder);
    c.plant(folder);
    if (c.throws) {
      EXPECT_THROW(ReadFileChecked(folder / "estado.json"), KroException);
    } else {
      EXPECT_EQ(ReadFileChecked(folder / "estado.json"), c.read);
    }
    if (c.own_throws) {
      EXPECT_THROW(ReadOwnFileChecked(folder / "estado.json"), KroException);
    } else {
      EXPECT_EQ(ReadOwnFileChecked(folder / "estado.json"), c.read);
    }
  }
}

// The system's own folders are named whatever the way they are written; a folder for data beside
// them (/srv/sped, /home/erp/sped, /tmp/x) is none, though /srv and /home themselves are.
TEST(FileSystemTest, TheSystemsOwnFoldersAreKnown) {
  const struct {
    const char* folder;
    const char* system;
  } cases[] = {
      {"/etc", "/etc"},           {"/etc/2026/2026-11", "/etc"}, {"/usr", "/usr"},          {"/usr/local/sped", "/usr"},
      {"/srv/../etc/x", "/etc"},  {"/", "/"},                    {"/proc/self", "/proc"},   {"/var/lib/erp", "/var/lib"},
      {"/var", "/var"},           {"/srv", "/srv"},              {"/srv/", "/srv"},         {"/home", "/home"},
      {"/srv/sped", ""},          {"/home/erp/sped", ""},        {"/var/sped", ""},         {"/tmp/tessaran", ""},
      {"/etcetera/sped", ""},     {"/opt/tessaran/sped", ""},    {"/usrdata", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(PastaDoSistema(c.folder), c.system) << c.folder;
}

// What the agent creates is its user's alone (state, warnings), or its group's too (the SPED file):
// never readable by every local user, and a stricter umask is honoured.
TEST(FileSystemTest, ANewFileIsPrivateToTheAgent) {
  namespace fs = std::filesystem;
  const struct {
    mode_t umask;
    mode_t asked;
    unsigned made;
  } cases[] = {{022, 0600, 0600}, {022, 0640, 0640}, {077, 0640, 0600}};
  for (const auto& c : cases) {
    const tessaran::testing::TempDir dir("tessaran-mode");
    const mode_t saved = ::umask(c.umask);
    TReplacingFile file(dir / "novo.txt", c.asked);
    int error = file.Create();
    if (error == 0) error = file.Commit();
    ::umask(saved);
    ASSERT_EQ(error, 0);
    struct stat st{};
    ASSERT_EQ(::stat((dir / "novo.txt").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, c.made) << std::oct << c.umask << " " << c.asked;
  }
}

// A test process that dies without unwinding leaves its scratch folder (a database inside); the
// next test folder of the same kind removes it, and never one of a process still running.
TEST(TestFoldersTest, AFolderLeftByADeadTestProcessIsRemovedByTheNext) {
  namespace fs = std::filesystem;
  auto folders_of = [](pid_t pid) {
    std::vector<fs::path> found;
    const std::string start = "tessaran-sweep-" + std::to_string(pid) + "-";
    for (const auto& entry : fs::directory_iterator(fs::temp_directory_path()))
      if (entry.path().filename().string().rfind(start, 0) == 0) found.push_back(entry.path());
    return found;
  };
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const tessaran::testing::TempDir left("tessaran-sweep");
    std::ofstream(left / "scratch.fdb") << "x";
    ::_exit(0);  // no destructor runs, as in a crash
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_EQ(folders_of(child).size(), 1u);
  const tessaran::testing::TempDir first("tessaran-sweep");
  EXPECT_TRUE(folders_of(child).empty());
  const tessaran::testing::TempDir second("tessaran-sweep");  // the live process's folder stays
  EXPECT_TRUE(fs::is_directory(first.path()));
  EXPECT_EQ(folders_of(::getpid()).size(), 2u);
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
  EXPECT_FALSE(SystemUserName().empty());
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
