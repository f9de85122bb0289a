#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <stop_token>
#include <utility>
#include <vector>

#include "agent/ftp_client.h"
#include "agent/seven_zip_archive.h"
#include "agent/archive_reader.h"
#include "agent/local_ftp_server.h"
#include "support/temp_dir.h"
#include "support/test_seed.h"

namespace fs = std::filesystem;

namespace {
using tessaran::testing::FilesIn;
using tessaran::testing::ReadFile;
using tessaran::testing::TempDir;

}  // namespace

TEST(TSevenZipArchive, EntriesReadBackByteForByteAndPassSevenZipTest) {
  const TempDir temp("tessaran-7z");
  const fs::path& dir = temp.path();
  const fs::path path = dir / "1_xmls_12345678000195.7z";
  std::map<std::string, std::string> expected;
  expected["35200112345678000195550010000000011000000010-nfe.xml"] =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?><nfeProc>Ação \xC3\xA7</nfeProc>";
  expected["35200112345678000195550010000000021000000020-nfe.xml"] = std::string("\r\n\0binary\xff", 11);
  expected["35200112345678000195550010000000031000000030-nfe.xml"] = "";
  {
    TSevenZipArchive archive(path);
    for (const auto& [name, content] : expected) archive.AddEntry(name, content);
    archive.Close();
    EXPECT_EQ(archive.EntryCount(), 3);
  }
  EXPECT_EQ(ReadArchive(path), expected);
  EXPECT_TRUE(SevenZipTestPasses(path));
  EXPECT_EQ(ExtractWithSevenZip(path, dir / "extraido"), expected);
}

// Blocks compressed apart, out of order, each continuing the one before with the end of its text
// as its encoder's dictionary, read back as one solid stream by libarchive and 7-Zip: whatever the
// length inherited (none, a few bytes, an odd length that leaves the block's start at another
// position modulo LZMA's position bits, more than the block before holds) and whatever the text
// (repeats, bytes that do not compress, an empty entry), and whether each block has an encoder of its
// own or one encoder is kept from block to block (as a worker keeps it), through dictionaries of
// different sizes and after a block given up on a stop: the kept encoder makes the same streams.
TEST(TSevenZipFolder, ContinuedBlocksReadBackAsOneStream) {
  const TempDir temp("tessaran-7zsolid");
  const fs::path& dir = temp.path();
  const unsigned seed = tessaran::testing::TestSeed(7);
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 random(seed);
  auto text = [&random](size_t size, bool noise) {
    std::string t;
    while (t.size() < size) {
      t += noise ? std::string(1, static_cast<char>(random() & 0xFF))
                 : "<det nItem=\"" + std::to_string(random() % 40) + "\"><vProd>" + std::to_string(random() % 997) +
                       ".50</vProd></det>";
    }
    t.resize(size);
    return t;
  };
  // The same entries in every case, so that the archives differ only in what each block inherits.
  // Blocks of odd sizes, so that neither the blocks nor what they inherit line up with the stream.
  std::vector<std::vector<std::pair<std::string, std::string>>> entries;
  int entry = 0;
  for (const size_t block_bytes : {33'333u, 70'001u, 5u, 50'017u}) {
    entries.emplace_back();
    for (size_t added = 0; added < block_bytes;) {
      const size_t size = std::min<size_t>(block_bytes - added, 1 + random() % 9000);
      const std::string name = "nota-" + std::to_string(++entry) + ".xml";
      entries.back().emplace_back(name, text(size, entry % 5 == 0));
      added += size;
    }
  }
  struct Case {
    const char* what;
    int64_t inherited;
    bool kept_encoder;
  };
  const Case cases[] = {{"none", 0, false},
                        {"a few bytes", 7, false},
                        {"unaligned", 1001, false},
                        {"more than a block", 1 << 20, false},
                        {"more than a block, one encoder kept", 1 << 20, true}};
  std::map<std::string, int64_t> sizes;
  std::map<std::string, int64_t> streams;  // the blocks' streams alone: the header holds the time
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::unique_ptr<TSevenZipFolder>> blocks;
    std::map<std::string, std::string> expected;
    for (const auto& block_entries : entries) {
      blocks.push_back(std::make_unique<TSevenZipFolder>());
      if (blocks.size() > 1) blocks.back()->ContinueFrom(*blocks[blocks.size() - 2], c.inherited);
      for (const auto& [name, content] : block_entries) {
        expected[name] = content;
        blocks.back()->Add(name, content);
      }
    }
    blocks[1]->Add("vazia.xml", "");
    expected["vazia.xml"] = "";
    if (c.kept_encoder) {
      TLzma2Encoder encoder;
      TSevenZipFolder given_up;
      given_up.Add("interrompida.xml", text(200'000, false));
      std::stop_source stop;
      stop.request_stop();
      EXPECT_THROW(given_up.Compress(encoder, stop.get_token()), EArchiveError);
      for (auto block = blocks.rbegin(); block != blocks.rend(); ++block) (*block)->Compress(encoder);
    } else {
      for (auto block = blocks.rbegin(); block != blocks.rend(); ++block) (*block)->Compress();
    }
    const fs::path path = dir / (std::string(c.what) + ".7z");
    std::vector<const TSevenZipFolder*> folders;
    for (const auto& block : blocks) folders.push_back(block.get());
    WriteSevenZip(path, folders);
    EXPECT_TRUE(SevenZipTestPasses(path));
    EXPECT_EQ(ReadArchive(path), expected);
    EXPECT_EQ(ExtractWithSevenZip(path, dir / ("x-" + std::string(c.what))), expected);
    sizes[c.what] = static_cast<int64_t>(fs::file_size(path));
    for (const auto& block : blocks) streams[c.what] += block->PackedBytes();
  }
  // The repeats of the block before are found again, not coded afresh.
  EXPECT_LT(sizes["more than a block"], sizes["none"]);
  EXPECT_EQ(streams["more than a block, one encoder kept"], streams["more than a block"]);
}

TEST(TSevenZipArchive, UnwritableFolderRaises) {
  EXPECT_THROW(TSevenZipArchive("/nonexistent-folder/x.7z"), EArchiveError);
}

// An archive is only ever a new file of its own: a link or a file found at its path is left as it is.
TEST(TSevenZipArchive, NeverWritesThroughALinkOrOverAFile) {
  const TempDir temp("tessaran-7zlink");
  const fs::path& dir = temp.path();
  std::ofstream(dir / "alvo") << "intacto";
  fs::create_symlink(dir / "alvo", dir / "link.7z");
  std::ofstream(dir / "existente.7z") << "de outro";
  EXPECT_THROW(TSevenZipArchive(dir / "link.7z"), EArchiveError);
  EXPECT_THROW(TSevenZipArchive(dir / "existente.7z"), EArchiveError);
  EXPECT_EQ(ReadFile(dir / "alvo"), "intacto");
  EXPECT_EQ(ReadFile(dir / "existente.7z"), "de outro");
}

TEST(FtpUpload, StoresTheFileUnderTheRemoteNameInTheLoginFolder) {
  const TempDir temp("tessaran-ftp");
  const fs::path& dir = temp.path();
  LocalFtpServer server(dir / "root", "agente", "s3nh@:x");
  const fs::path local = dir / "local.bin";
  std::string content(200000, '\0');
  std::mt19937 rng(7);
  for (char& c : content) c = static_cast<char>(rng());
  std::ofstream(local, std::ios::binary) << content;

  const TFtpUploadResult ok = FtpUpload({server.host(), "agente", "s3nh@:x"}, local, "2_xmls_123.7z");
  EXPECT_TRUE(ok.ok) << ok.reason;
  EXPECT_EQ(ReadFile(dir / "root" / "2_xmls_123.7z"), content);

  const TFtpUploadResult bad = FtpUpload({server.host(), "agente", "errada"}, local, "x.7z");
  EXPECT_FALSE(bad.ok);
  EXPECT_FALSE(bad.reason.empty());
  EXPECT_EQ(bad.reason.find("errada"), std::string::npos);
  EXPECT_FALSE(fs::exists(dir / "root" / "x.7z"));

  // Nothing but the file itself is left on the server: the temporary name is gone.
  EXPECT_EQ(FilesIn(dir / "root"), std::set<std::string>{"2_xmls_123.7z"});
}

// The upload routine confines every caller to the login folder: a name that could change folder,
// climb out of it or carry a second FTP command is refused before anything is sent.
TEST(FtpUpload, RefusesRemoteNamesOutsideTheLoginFolder) {
  const TempDir temp("tessaran-ftpnames");
  const fs::path& dir = temp.path();
  LocalFtpServer server(dir / "root", "agente", "segredo");
  fs::create_directories(dir / "root" / "sub");
  const fs::path local = dir / "local.7z";
  std::ofstream(local) << "conteúdo";
  const std::string names[] = {"sub/x.7z", "../x.7z", "..", "a\\b.7z", "/x.7z", "", "x.7z\r\nDELE y",
                               std::string("x\0y.7z", 7)};
  for (const std::string& name : names) {
    const TFtpUploadResult r = FtpUpload({server.host(), "agente", "segredo", 5}, local, name);
    EXPECT_FALSE(r.ok) << name;
    EXPECT_NE(r.reason.find("nome de arquivo remoto recusado"), std::string::npos) << r.reason;
  }
  EXPECT_EQ(FilesIn(dir / "root"), std::set<std::string>{"sub"});
  EXPECT_TRUE(fs::is_empty(dir / "root" / "sub"));
  EXPECT_EQ(FilesIn(dir), (std::set<std::string>{"local.7z", "root"}));
}

// A file the receiving side has not collected yet is never replaced.
TEST(FtpUpload, NeverReplacesAFileOnTheServer) {
  const TempDir temp("tessaran-ftpkeep");
  const fs::path& dir = temp.path();
  LocalFtpServer server(dir / "root", "agente", "segredo");
  std::ofstream(dir / "root" / "1_xmls_123.7z") << "do envio anterior";
  const fs::path local = dir / "local.7z";
  std::ofstream(local) << "novo";
  const TFtpUploadResult r = FtpUpload({server.host(), "agente", "segredo", 5}, local, "1_xmls_123.7z");
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.reason.find("já existe"), std::string::npos) << r.reason;
  EXPECT_EQ(ReadFile(dir / "root" / "1_xmls_123.7z"), "do envio anterior");
  EXPECT_EQ(FilesIn(dir / "root"), std::set<std::string>{"1_xmls_123.7z"});
}

// A document sent again (a month's SPED file regenerated) replaces the earlier one once it arrived
// whole, also on servers that will not rename onto an existing file.
TEST(FtpUpload, ReplaceModeReplacesTheEarlierFile) {
  for (const bool windows_like : {false, true}) {
    const TempDir temp("tessaran-ftpreplace");
    const fs::path& dir = temp.path();
    LocalFtpServer server(dir / "root", "agente", "segredo", {.refuse_rename_onto_file = windows_like});
    std::ofstream(dir / "root" / "123-SPED.txt") << "do envio anterior";
    const fs::path local = dir / "SPED.txt";
    std::ofstream(local) << "gerado de novo";
    const TFtpTarget target{server.host(), "agente", "segredo", 5};

    const TFtpUploadResult kept = FtpUpload(target, local, "123-SPED.txt");
    EXPECT_FALSE(kept.ok) << windows_like;
    EXPECT_EQ(ReadFile(dir / "root" / "123-SPED.txt"), "do envio anterior");

    const TFtpUploadResult replaced = FtpUpload(target, local, "123-SPED.txt", TFtpExisting::Replace);
    EXPECT_TRUE(replaced.ok) << windows_like << ": " << replaced.reason;
    EXPECT_EQ(ReadFile(dir / "root" / "123-SPED.txt"), "gerado de novo");
    EXPECT_EQ(FilesIn(dir / "root"), std::set<std::string>{"123-SPED.txt"});
  }
}

// A link that drops midway, with a server that still reports the transfer complete: the file never
// appears under its final name, and what arrived is removed.
TEST(FtpUpload, ATransferCutMidwayLeavesNothingUnderTheFinalName) {
  const TempDir temp("tessaran-ftpcut");
  const fs::path& dir = temp.path();
  LocalFtpServer server(dir / "root", "agente", "segredo", {.cut_upload_after = 60000});
  const fs::path local = dir / "1_xmls_123.7z";
  std::string content(300000, '\0');
  std::mt19937 rng(11);
  for (char& c : content) c = static_cast<char>(rng());
  std::ofstream(local, std::ios::binary) << content;
  const TFtpUploadResult r = FtpUpload({server.host(), "agente", "segredo", 10}, local, "1_xmls_123.7z");
  EXPECT_FALSE(r.ok);
  EXPECT_FALSE(r.reason.empty());
  EXPECT_TRUE(FilesIn(dir / "root").empty()) << r.reason;
}

TEST(FtpList, NamesTheFilesOfTheLoginFolder) {
  const TempDir temp("tessaran-ftplist");
  const fs::path& dir = temp.path();
  LocalFtpServer server(dir / "root", "agente", "segredo");
  std::ofstream(dir / "root" / "1_xmls_123.7z") << "a";
  std::ofstream(dir / "root" / "nome com espaço.txt") << "b";
  const TFtpListResult r = FtpList({server.host(), "agente", "segredo", 5});
  ASSERT_TRUE(r.ok) << r.reason;
  EXPECT_EQ(std::set<std::string>(r.names.begin(), r.names.end()),
            (std::set<std::string>{"1_xmls_123.7z", "nome com espaço.txt"}));
  const TFtpListResult bad = FtpList({server.host(), "agente", "errada", 5});
  EXPECT_FALSE(bad.ok);
  EXPECT_EQ(bad.reason.find("errada"), std::string::npos);
}

// A listing is bounded in bytes and in time, whatever the server sends or how slowly: past either
// bound it fails with a reason, and nothing of it is taken as the folder's names.
TEST(FtpList, AListingPastItsBoundsFailsWithAReason) {
  const TempDir temp("tessaran-ftplistbounds");
  const fs::path& dir = temp.path();
  for (int i = 0; i < 40; ++i) {
    fs::create_directories(dir / "root");
    std::ofstream(dir / "root" / (std::to_string(i) + "_xmls_11222333000181.7z")) << "a";
  }
  {
    LocalFtpServer server(dir / "root", "agente", "segredo");
    TFtpTarget target{server.host(), "agente", "segredo", 5};
    target.listing_max_bytes = 200;
    const TFtpListResult big = FtpList(target);
    EXPECT_FALSE(big.ok);
    EXPECT_TRUE(big.names.empty());
    EXPECT_NE(big.reason.find("passou de 200 bytes"), std::string::npos) << big.reason;
    target.listing_max_bytes = 4096;
    EXPECT_TRUE(FtpList(target).ok);
  }
  LocalFtpServer slow(dir / "root", "agente", "segredo", {.command_delay_ms = 400});
  TFtpTarget target{slow.host(), "agente", "segredo", 5};
  target.listing_max_seconds = 1;
  const TFtpListResult late = FtpList(target);
  EXPECT_FALSE(late.ok);
  EXPECT_NE(late.reason.find("no máximo 1 s"), std::string::npos) << late.reason;
}

// The Host setting: a server and perhaps a port, nothing else.
TEST(FtpHost, AcceptsAServerAndAPortAndRefusesAnythingElse) {
  struct Case { std::string text; bool ok; std::string host; long port; };
  const Case cases[] = {
      {"ftp.example.com", true, "ftp.example.com", 21},
      {"ftp.example.com:2121", true, "ftp.example.com", 2121},
      {"127.0.0.1", true, "127.0.0.1", 21},
      {"127.0.0.1:65535", true, "127.0.0.1", 65535},
      {"[::1]:2121", true, "::1", 2121},
      {"[::1]", true, "::1", 21},
      {"[2001:db8::7]:21", true, "2001:db8::7", 21},
      {"", false, "", 0},
      {"ftp://ftp.example.com", false, "", 0},
      {"ftp.example.com/entrada", false, "", 0},
      {"agente@ftp.example.com", false, "", 0},
      {"agente:senha@ftp.example.com:21", false, "", 0},
      {"ftp.example.com:0", false, "", 0},
      {"ftp.example.com:", false, "", 0},
      {"ftp.example.com:70000", false, "", 0},
      {"ftp.example.com:21a", false, "", 0},
      {"ftp.example.com:-21", false, "", 0},
      {"::1", false, "", 0},
      {"::1:2121", false, "", 0},
      {"[::1", false, "", 0},
      {"[::1]2121", false, "", 0},
      {"[::1]:0", false, "", 0},
      {"[exemplo]:21", false, "", 0},
      {"ftp example.com", false, "", 0},
      {":21", false, "", 0},
  };
  for (const Case& c : cases) {
    const TFtpEndpoint e = ParseFtpHost(c.text);
    EXPECT_EQ(e.ok, c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(e.host, c.host) << c.text;
      EXPECT_EQ(e.port, c.port) << c.text;
    } else {
      EXPECT_NE(e.error.find("servidor FTP"), std::string::npos) << c.text << ": " << e.error;
    }
  }
  // A user in the setting may carry a password: the text is not repeated.
  EXPECT_EQ(ParseFtpHost("agente:Kq7segredo@ftp.example.com").error.find("Kq7segredo"), std::string::npos);
}

TEST(FtpUpload, ReachesAnIpv6Server) {
  const TempDir temp("tessaran-ftpv6");
  const fs::path& dir = temp.path();
  std::unique_ptr<LocalFtpServer> server;
  try {
    server = std::make_unique<LocalFtpServer>(dir / "root", "agente", "segredo", FtpServerFaults{.address = "::1"});
  } catch (const std::exception&) {
    GTEST_SKIP() << "no IPv6 loopback on this machine";
  }
  const fs::path local = dir / "a.7z";
  std::ofstream(local) << "v6";
  ASSERT_EQ(server->host().rfind("[::1]:", 0), 0u);
  const TFtpUploadResult r = FtpUpload({server->host(), "agente", "segredo", 5}, local, "a.7z");
  EXPECT_TRUE(r.ok) << r.reason;
  EXPECT_EQ(ReadFile(dir / "root" / "a.7z"), "v6");
}

// An archive on a slow link takes longer than the client's patience for a silent server: as long as the
// server keeps answering, the upload goes on to the end instead of failing every run.
TEST(FtpUpload, ASlowServerThatKeepsAnsweringIsNotCutOff) {
  const TempDir temp("tessaran-ftpslow");
  const fs::path& dir = temp.path();
  LocalFtpServer server(dir / "root", "agente", "segredo", {.command_delay_ms = 700});
  const fs::path local = dir / "1_xmls_123.7z";
  const std::string content(50000, 'x');
  std::ofstream(local, std::ios::binary) << content;

  // Login, type, passive and store: several answers of 0.7 s each, well past 2 s in all.
  const TFtpUploadResult r = FtpUpload({server.host(), "agente", "segredo", 2}, local, "1_xmls_123.7z");
  EXPECT_TRUE(r.ok) << r.reason;
  EXPECT_TRUE(ReadFile(dir / "root" / "1_xmls_123.7z") == content);
}

TEST(FtpUpload, ServerDownFailsWithAReason) {
  const TempDir temp("tessaran-ftpdown");
  const fs::path& dir = temp.path();
  const fs::path local = dir / "a.7z";
  std::ofstream(local) << "x";
  // Port 1 on loopback: nothing listens there. A port that is no port is a failure with a reason
  // too, never an exception out of the upload.
  for (const char* host : {"127.0.0.1:1", "127.0.0.1:99999999999999999999", "127.0.0.1:70000"}) {
    TFtpUploadResult r;
    EXPECT_NO_THROW(r = FtpUpload({host, "u", "p", 5}, local, "a.7z")) << host;
    EXPECT_FALSE(r.ok) << host;
    EXPECT_FALSE(r.reason.empty()) << host;
  }
}
