#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <random>

#include "agent/ftp_client.h"
#include "agent/seven_zip_archive.h"
#include "agent/archive_reader.h"
#include "agent/local_ftp_server.h"

namespace fs = std::filesystem;

namespace {

fs::path MakeTempDir(const std::string& tag) {
  fs::path dir = fs::temp_directory_path() / ("tessaran-" + tag + "-" + std::to_string(getpid()) + "-" +
                                              std::to_string(std::random_device{}()));
  fs::create_directories(dir);
  return dir;
}

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

TEST(SevenZipArchive, EntriesReadBackByteForByteAndPassSevenZipTest) {
  const fs::path dir = MakeTempDir("7z");
  const fs::path path = dir / "1_xmls_12345678000195.7z";
  std::map<std::string, std::string> expected;
  expected["35200112345678000195550010000000011000000010-nfe.xml"] =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?><nfeProc>Ação \xC3\xA7</nfeProc>";
  expected["35200112345678000195550010000000021000000020-nfe.xml"] = std::string("\r\n\0binary\xff", 11);
  expected["35200112345678000195550010000000031000000030-nfe.xml"] = "";
  {
    SevenZipArchive archive(path);
    for (const auto& [name, content] : expected) archive.AddEntry(name, content);
    archive.Close();
    EXPECT_EQ(archive.EntryCount(), 3);
  }
  EXPECT_EQ(ReadArchive(path), expected);
  const std::string command = "7z t '" + path.string() + "' >/dev/null 2>&1";
  EXPECT_EQ(std::system(command.c_str()), 0);
  fs::remove_all(dir);
}

TEST(SevenZipArchive, UnwritableFolderRaises) {
  EXPECT_THROW(SevenZipArchive("/nonexistent-folder/x.7z"), EArchiveError);
}

TEST(FtpUpload, StoresTheFileUnderTheRemoteNameInTheLoginFolder) {
  const fs::path dir = MakeTempDir("ftp");
  LocalFtpServer server(dir / "root", "agente", "s3nh@:x");
  const fs::path local = dir / "local.bin";
  std::string content(200000, '\0');
  std::mt19937 rng(7);
  for (char& c : content) c = static_cast<char>(rng());
  std::ofstream(local, std::ios::binary) << content;

  const FtpUploadResult ok = FtpUpload({server.host(), "agente", "s3nh@:x"}, local, "2_xmls_123.7z");
  EXPECT_TRUE(ok.ok) << ok.reason;
  EXPECT_EQ(ReadFile(dir / "root" / "2_xmls_123.7z"), content);

  const FtpUploadResult bad = FtpUpload({server.host(), "agente", "errada"}, local, "x.7z");
  EXPECT_FALSE(bad.ok);
  EXPECT_FALSE(bad.reason.empty());
  EXPECT_EQ(bad.reason.find("errada"), std::string::npos);
  EXPECT_FALSE(fs::exists(dir / "root" / "x.7z"));

  // A remote name cannot climb out of the login folder.
  const FtpUploadResult climb = FtpUpload({server.host(), "agente", "s3nh@:x"}, local, "../fora.7z");
  EXPECT_FALSE(fs::exists(dir / "fora.7z"));
  (void)climb;
  fs::remove_all(dir);
}

// An archive on a slow link takes longer than the client's patience for a silent server: as long as the
// server keeps answering, the upload goes on to the end instead of failing every run.
TEST(FtpUpload, ASlowServerThatKeepsAnsweringIsNotCutOff) {
  const fs::path dir = MakeTempDir("ftpslow");
  LocalFtpServer server(dir / "root", "agente", "segredo", 700);
  const fs::path local = dir / "1_xmls_123.7z";
  const std::string content(50000, 'x');
  std::ofstream(local, std::ios::binary) << content;

  // Login, type, passive and store: several answers of 0.7 s each, well past 2 s in all.
  const FtpUploadResult r = FtpUpload({server.host(), "agente", "segredo", 2}, local, "1_xmls_123.7z");
  EXPECT_TRUE(r.ok) << r.reason;
  EXPECT_TRUE(ReadFile(dir / "root" / "1_xmls_123.7z") == content);
  fs::remove_all(dir);
}

TEST(FtpUpload, ServerDownFailsWithAReason) {
  const fs::path dir = MakeTempDir("ftpdown");
  const fs::path local = dir / "a.7z";
  std::ofstream(local) << "x";
  // Port 1 on loopback: nothing listens there. A port that is no port is a failure with a reason
  // too, never an exception out of the upload.
  for (const char* host : {"127.0.0.1:1", "127.0.0.1:99999999999999999999", "127.0.0.1:70000"}) {
    FtpUploadResult r;
    EXPECT_NO_THROW(r = FtpUpload({host, "u", "p", 5}, local, "a.7z")) << host;
    EXPECT_FALSE(r.ok) << host;
    EXPECT_FALSE(r.reason.empty()) << host;
  }
  fs::remove_all(dir);
}
