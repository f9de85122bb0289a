// The export's archive workers on their own: real blocks compressed by the pool, real 7z files read
// back by 7-Zip and libarchive, real uploads to a local FTP server.
#include "agent/archive_workers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <future>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "agent/archive_reader.h"
#include "agent/local_ftp_server.h"
#include "support/temp_dir.h"
#include "support/wait_events.h"

namespace fs = std::filesystem;
using tessaran::testing::TempDir;

namespace {

constexpr char kUser[] = "agente";
constexpr char kPassword[] = "segredo";
// Small blocks, so that an archive of a few dozen invoices makes several of them.
constexpr int64_t kSmallBlock = 64 << 10;

std::string EntryName(int archive, int invoice) {
  std::string key = "3526" + std::to_string(12345678000195LL) + std::to_string(1000000 + archive * 1000 + invoice);
  key.resize(44, '7');
  return key + "-nfe.xml";
}

// An invoice-like text of about 8 KB, different for every invoice.
std::string Xml(int archive, int invoice) {
  std::string xml = "<nfeProc versao=\"4.00\"><NFe><infNFe Id=\"" + EntryName(archive, invoice) + "\">";
  for (int item = 1; item <= 40; ++item) {
    xml += "<det nItem=\"" + std::to_string(item) + "\"><prod><cProd>" + std::to_string(invoice * 97 + item * 13) +
           "</cProd><xProd>PARAFUSO " + std::to_string(item * invoice % 311) + "</xProd><vProd>" +
           std::to_string(item * 1.25 + invoice) + "</vProd></prod></det>";
  }
  return xml + "</infNFe></NFe></nfeProc>";
}

// Whether `path` holds a whole 7z file: its start header (signature, then at byte 12 the offset and
// size of the closing header) accounts for every byte.
bool WrittenWhole(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  unsigned char start[32] = {};
  if (!in.read(reinterpret_cast<char*>(start), sizeof start)) return false;
  if (std::string(reinterpret_cast<char*>(start), 6) != std::string("7z\xBC\xAF\x27\x1C", 6)) return false;
  auto le64 = [&](int at) {
    uint64_t value = 0;
    for (int i = 7; i >= 0; --i) value = value << 8 | start[at + i];
    return value;
  };
  std::error_code ec;
  const uint64_t size = fs::file_size(path, ec);
  return !ec && le64(20) > 0 && size == 32 + le64(12) + le64(20);
}

// The archives handed back, by name, and the order of the uploads the server was asked for.
struct Recorder {
  std::mutex mutex;
  std::vector<std::string> uploads;
  std::map<std::string, TFinishedArchive> finished;

  TFinishedHandler Handler() {
    return [this](TFinishedArchive& archive) {
      const std::lock_guard<std::mutex> lock(mutex);
      finished[archive.name] = archive;
    };
  }
  TUploader Uploader(const TUploader& real) {
    return [this, real](const TArquivoLocal& local, const std::string& remote) {
      {
        const std::lock_guard<std::mutex> lock(mutex);
        uploads.push_back(remote);
      }
      return real(local, remote);
    };
  }
  std::vector<std::string> Uploads() {
    const std::lock_guard<std::mutex> lock(mutex);
    return uploads;
  }
};

class ArchiveWorkersTest : public ::testing::Test {
 protected:
  void SetUp() override { StartServer({}); }

  // A fresh server and build folder, the server with `faults`.
  void StartServer(const FtpServerFaults& faults) {
    server_.reset();
    fs::remove_all(temp_.path() / "ftp");
    fs::remove_all(temp_.path() / "build");
    fs::create_directories(temp_.path() / "build");
    server_ = std::make_unique<LocalFtpServer>(temp_.path() / "ftp", kUser, kPassword, faults);
  }

  TUploader Ftp() const { return FtpDestino({server_->host(), kUser, kPassword, 30}).enviar; }
  fs::path BuildPath(const std::string& name) const { return temp_.path() / "build" / name; }

  // Hands the entries of invoices `first`..`last` of archive `archive` to `job`; returns what they
  // hold, by name.
  static std::map<std::string, std::string> Fill(TArchiveWorkers& workers, TArchiveWorkers::TJob& job, int archive,
                                                 int first, int last, const TFinishedHandler& finished) {
    std::map<std::string, std::string> entries;
    for (int i = first; i <= last; ++i) {
      const std::string xml = Xml(archive, i);
      workers.Add(job, archive * 1000 + i, EntryName(archive, i), xml, finished);
      entries[EntryName(archive, i)] = xml;
    }
    return entries;
  }

  // The archive as it arrived on the server: sound for 7-Zip, the same entries for 7-Zip and libarchive.
  std::map<std::string, std::string> OnServer(const std::string& name) {
    const fs::path path = server_->root() / name;
    EXPECT_TRUE(SevenZipTestPasses(path)) << name;
    const std::map<std::string, std::string> extracted = ExtractWithSevenZip(path, temp_.path() / ("x-" + name));
    EXPECT_EQ(ReadArchive(path), extracted) << name;
    return extracted;
  }

  TempDir temp_{"archive-workers"};
  std::unique_ptr<LocalFtpServer> server_;
};

// The first archive is still being filled when the next two are compressed and written: none of
// them travels before it, and each arrives whole, in several blocks.
TEST_F(ArchiveWorkersTest, UploadsFollowTheRunsOrderWhenCompressionFinishesOutOfOrder) {
  Recorder recorder;
  const TFinishedHandler finished = recorder.Handler();
  std::map<std::string, std::map<std::string, std::string>> expected;
  // Each upload says whether the first archive was closed when it began: none may begin before.
  std::atomic<bool> first_closed = false;
  std::atomic<int> uploads_before_first_closed = 0;
  const TUploader upload = [&, real = recorder.Uploader(Ftp())](const TArquivoLocal& local, const std::string& remote) {
    if (!first_closed) ++uploads_before_first_closed;
    return real(local, remote);
  };
  {
    TArchiveWorkers workers(4, upload, kMemoriaCompressao, kSmallBlock);
    const auto first = workers.Open("3_xmls.7z", BuildPath("3_xmls.7z"));
    expected["3_xmls.7z"] = Fill(workers, *first, 3, 1, 20, finished);
    for (int archive : {2, 1}) {
      const std::string name = std::to_string(archive) + "_xmls.7z";
      const auto job = workers.Open(name, BuildPath(name));
      expected[name] = Fill(workers, *job, archive, 1, 30, finished);
      workers.Close(*job, finished);
    }
    // The later archives' files are written whole while the first is open; none of them leaves.
    ASSERT_TRUE(tessaran::testing::WaitForChange(
        {BuildPath("1_xmls.7z").parent_path()},
        [&] {
          return (WrittenWhole(BuildPath("2_xmls.7z")) && WrittenWhole(BuildPath("1_xmls.7z"))) ||
                 !recorder.Uploads().empty();
        },
        std::chrono::seconds(60)));
    ASSERT_TRUE(recorder.Uploads().empty());
    const std::map<std::string, std::string> rest = Fill(workers, *first, 3, 21, 30, finished);
    expected["3_xmls.7z"].insert(rest.begin(), rest.end());
    first_closed = true;
    workers.Close(*first, finished);
    ASSERT_TRUE(workers.Finish(finished));
  }
  EXPECT_EQ(uploads_before_first_closed, 0);
  EXPECT_EQ(recorder.Uploads(), (std::vector<std::string>{"3_xmls.7z", "2_xmls.7z", "1_xmls.7z"}));
  for (const auto& [name, entries] : expected) {
    ASSERT_EQ(recorder.finished.count(name), 1u) << name;
    const TFinishedArchive& archive = recorder.finished[name];
    EXPECT_TRUE(archive.outcome.ok) << name << ": " << archive.outcome.reason;
    EXPECT_FALSE(archive.error);
    EXPECT_EQ(archive.ids.size(), entries.size());
    EXPECT_EQ(archive.size, static_cast<int64_t>(fs::file_size(server_->root() / name)));
    EXPECT_EQ(OnServer(name), entries) << name;
  }
  EXPECT_TRUE(fs::is_empty(temp_.path() / "build"));  // every archive's file removed once sent
}

// The blocks waiting and being compressed, with the compressed blocks kept for their archive, stay
// within the budget; a block larger than the whole budget still runs, alone.
TEST_F(ArchiveWorkersTest, MemoryBudgetHoldsBlocksBack) {
  // A block that continues another counts for the end of that one's text too.
  const int64_t first_block = TSevenZipFolder::CompressionMemory(kSmallBlock);
  const int64_t block = TSevenZipFolder::CompressionMemory(2 * kSmallBlock);
  struct Case {
    const char* what;
    int64_t budget;
    int64_t peak_at_most;  // 0: no bound
    int64_t peak_at_least;
  };
  const Case cases[] = {
      // One block's memory plus what its archive's compressed blocks keep (well under half a block).
      {"below one block", 1, block + block / 2, first_block},
      {"one and a half blocks", block + block / 2, block + block / 2, first_block},
      // Nothing but the workers' pace holds the reading thread back: blocks queue while they compress.
      {"no real limit", kMemoriaCompressao, 0, 2 * first_block},
  };
  for (const Case& c : cases) {
    Recorder recorder;
    const TFinishedHandler finished = recorder.Handler();
    int64_t peak = 0;
    {
      TArchiveWorkers workers(2, recorder.Uploader(Ftp()), c.budget, kSmallBlock);
      for (int archive = 1; archive <= 3; ++archive) {
        const std::string name = std::string(c.what) + std::to_string(archive) + ".7z";
        const auto job = workers.Open(name, BuildPath(name));
        Fill(workers, *job, archive, 1, 40, finished);
        workers.Close(*job, finished);
      }
      ASSERT_TRUE(workers.Finish(finished)) << c.what;
      peak = workers.PeakMemory();
    }
    EXPECT_EQ(recorder.finished.size(), 3u) << c.what;
    for (const auto& [name, archive] : recorder.finished) EXPECT_TRUE(archive.outcome.ok) << name;
    if (c.peak_at_most > 0) {
      EXPECT_LE(peak, c.peak_at_most) << c.what;
    }
    EXPECT_GE(peak, c.peak_at_least) << c.what;
  }
}

// The passes of companies exported side by side draw on one budget of the run: together they stay
// within it, each archive arrives whole, and a pass given up halfway (its workers gone with blocks
// still counted) gives its share back, so that the others do not wait for ever.
TEST_F(ArchiveWorkersTest, PassesSideBySideShareTheRunsBudget) {
  const int64_t block = TSevenZipFolder::CompressionMemory(2 * kSmallBlock);
  TMemoriaCompressao memoria(2 * block);
  {
    TArchiveWorkers abandoned(2, Ftp(), memoria, kSmallBlock);
    const auto job = abandoned.Open("abandonado.7z", BuildPath("abandonado.7z"));
    Fill(abandoned, *job, 9, 1, 40, [](TFinishedArchive&) {});
  }
  Recorder recorder;
  std::map<std::string, std::map<std::string, std::string>> expected;
  std::mutex expected_lock;
  auto pass = [&](int company) {
    const TFinishedHandler finished = recorder.Handler();
    TArchiveWorkers workers(2, recorder.Uploader(Ftp()), memoria, kSmallBlock);
    for (int archive = 1; archive <= 2; ++archive) {
      const int number = company * 10 + archive;
      const std::string name = std::to_string(number) + "_xmls.7z";
      const auto job = workers.Open(name, BuildPath(name));
      std::map<std::string, std::string> entries = Fill(workers, *job, number, 1, 40, finished);
      workers.Close(*job, finished);
      const std::lock_guard<std::mutex> lock(expected_lock);
      expected[name] = std::move(entries);
    }
    EXPECT_TRUE(workers.Finish(finished));
  };
  {
    std::vector<std::jthread> companies;
    for (int company = 1; company <= 3; ++company) companies.emplace_back(pass, company);
  }
  // Two blocks at once, and the compressed blocks their archives keep (well under a block).
  EXPECT_LE(memoria.Peak(), 3 * block);
  EXPECT_GE(memoria.Peak(), block);
  ASSERT_EQ(recorder.finished.size(), 6u);
  for (const auto& [name, entries] : expected) {
    EXPECT_TRUE(recorder.finished[name].outcome.ok) << name;
    EXPECT_EQ(OnServer(name), entries) << name;
  }
}

// [Tessaran] MemoriaCompressao: MB from 64 up, or the machine's default when absent; anything else
// stops the run naming the key, the file and the remedy.
TEST(MemoriaCompressao, ReadFromTheIniInMegabytes) {
  EXPECT_EQ(MemoriaCompressaoDaConfiguracao("", "Zerb.ini"), MemoriaCompressaoPadrao());
  EXPECT_EQ(MemoriaCompressaoDaConfiguracao(" 512 ", "Zerb.ini"), int64_t{512} << 20);
  EXPECT_EQ(MemoriaCompressaoDaConfiguracao("64", "Zerb.ini"), int64_t{64} << 20);
  EXPECT_GE(MemoriaCompressaoPadrao(), int64_t{256} << 20);
  for (const char* wrong : {"63", "0", "-512", "512MB", "1,5", "1048577", "99999999999999999999"}) {
    try {
      MemoriaCompressaoDaConfiguracao(wrong, "/opt/tessaran/Zerb.ini");
      ADD_FAILURE() << wrong;
    } catch (const KroException& e) {
      EXPECT_EQ(std::string(e.what()).rfind(std::string("Configuração inválida: [Tessaran] MemoriaCompressao \"") +
                                                 wrong + "\" em /opt/tessaran/Zerb.ini; use um número de 64 a 1048576",
                                             0),
                0u)
          << e.what();
    }
  }
}

// A middle archive that cannot be built, or whose upload the server refuses, comes back failed;
// the archives before and after it still travel, in order, and arrive whole.
TEST_F(ArchiveWorkersTest, FailedMiddleArchiveLeavesTheOthersSent) {
  struct Case {
    const char* what;
    bool planted_file;   // a file already at the middle archive's path: it cannot be created
    bool server_refuses;  // the server refuses the middle archive's upload
  };
  const Case cases[] = {{"not built", true, false}, {"refused", false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FtpServerFaults faults;
    faults.refuse_prefix = c.server_refuses ? "2_" : "";
    StartServer(faults);
    if (c.planted_file) std::ofstream(BuildPath("2_xmls.7z")) << "de outro";
    Recorder recorder;
    const TFinishedHandler finished = recorder.Handler();
    std::map<std::string, std::map<std::string, std::string>> expected;
    {
      TArchiveWorkers workers(3, recorder.Uploader(Ftp()), kMemoriaCompressao, kSmallBlock);
      for (int archive : {3, 2, 1}) {
        const std::string name = std::to_string(archive) + "_xmls.7z";
        const auto job = workers.Open(name, BuildPath(name));
        expected[name] = Fill(workers, *job, archive, 1, 25, finished);
        workers.Close(*job, finished);
      }
      ASSERT_TRUE(workers.Finish(finished));
    }
    ASSERT_EQ(recorder.finished.size(), 3u);
    const TFinishedArchive& middle = recorder.finished["2_xmls.7z"];
    EXPECT_FALSE(middle.outcome.ok);
    EXPECT_EQ(static_cast<bool>(middle.error), c.planted_file);
    EXPECT_EQ(middle.ids.size(), 25u);
    EXPECT_FALSE(fs::exists(server_->root() / "2_xmls.7z"));
    // A file found where the archive was to be written is not the pass's to remove.
    if (c.planted_file) {
      EXPECT_TRUE(fs::exists(BuildPath("2_xmls.7z")));
    }
    const std::vector<std::string> sent =
        c.planted_file ? std::vector<std::string>{"3_xmls.7z", "1_xmls.7z"}
                       : std::vector<std::string>{"3_xmls.7z", "2_xmls.7z", "1_xmls.7z"};
    EXPECT_EQ(recorder.Uploads(), sent);
    for (const std::string name : {"3_xmls.7z", "1_xmls.7z"}) {
      EXPECT_TRUE(recorder.finished[name].outcome.ok) << name;
      EXPECT_EQ(OnServer(name), expected[name]) << name;
    }
  }
}

// While the reading is not ahead of the compressors (no block waits for them), an archive that
// arrived is left for later: its marking would hold back the next blocks. One that could not be
// built goes back at once, since it stops the pass; Finish hands the rest.
TEST_F(ArchiveWorkersTest, FinishedArchivesWaitWhileNoBlockIsQueuedUnlessOneFailed) {
  for (const bool failing : {false, true}) {
    SCOPED_TRACE(failing ? "a middle archive not built" : "every archive built");
    StartServer({});
    const std::vector<std::string> names =
        failing ? std::vector<std::string>{"3_xmls.7z", "2_xmls.7z", "1_xmls.7z"}
                : std::vector<std::string>{"3_xmls.7z", "1_xmls.7z"};
    if (failing) std::ofstream(BuildPath("2_xmls.7z")) << "de outro";
    // The last archive's upload waits for the test: once it is asked for, the ones before it are
    // finished (the one sender takes them in order), and every block is compressed.
    std::promise<void> last_asked;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    const TUploader real = Ftp();
    const TUploader upload = [&, released](const TArquivoLocal& local, const std::string& remote) {
      if (remote == "1_xmls.7z") {
        last_asked.set_value();
        released.wait();
      }
      return real(local, remote);
    };
    Recorder recorder;
    const TFinishedHandler finished = recorder.Handler();
    TArchiveWorkers workers(2, upload, kMemoriaCompressao, kSmallBlock);
    for (const std::string& name : names) {
      const auto job = workers.Open(name, BuildPath(name));
      Fill(workers, *job, name[0] - '0', 1, 20, finished);
      workers.Close(*job, finished);
    }
    last_asked.get_future().wait();
    workers.CollectWhileAhead(finished);
    if (failing) {
      ASSERT_EQ(recorder.finished.size(), 2u);
      EXPECT_TRUE(recorder.finished["3_xmls.7z"].outcome.ok);
      EXPECT_TRUE(static_cast<bool>(recorder.finished["2_xmls.7z"].error));
    } else {
      EXPECT_TRUE(recorder.finished.empty());
    }
    release.set_value();
    ASSERT_TRUE(workers.Finish(finished));
    ASSERT_EQ(recorder.finished.size(), names.size());
    EXPECT_TRUE(recorder.finished["3_xmls.7z"].outcome.ok);
    EXPECT_TRUE(recorder.finished["1_xmls.7z"].outcome.ok);
  }
}

}  // namespace

// A pass whose size is known is cut into blocks of one size, as many as whole waves of its
// compressors, never under half the largest block; each archive into blocks of that size, the
// largest never passed. Sizes in largest blocks (the invoices' 10.6 KB on average: 1500 make 7.4).
TEST(BlockTarget, CutsThePassIntoWholeWavesOfEvenBlocks) {
  constexpr int64_t kLargest = int64_t{2} << 20;
  struct Case {
    const char* what;
    double pass;          // the pass's text
    double archive_left;  // the archive's, from the block being filled on
    int compressors;
    int64_t blocks;       // the archive's blocks from here on
  };
  const Case cases[] = {
      {"two archives of 1500: two waves of eight", 14.8, 7.4, 8, 8},
      {"the same, the archive's second block", 14.8, 7.4 - 0.925, 8, 7},
      {"ten archives of 1500: ten waves", 74.0, 7.4, 8, 8},
      {"one archive of 1500: one wave", 7.4, 7.4, 8, 8},
      {"1500 and 500: two waves of eight blocks, the first archive takes twelve", 9.9, 7.4, 8, 12},
      {"the 500's archive takes the other four", 9.9, 2.5, 8, 4},
      {"500 alone: blocks of half the largest rather than eight small ones", 2.5, 2.5, 8, 5},
      {"one compressor: blocks as large as they go", 14.8, 7.4, 1, 8},
      {"a few invoices: one block", 0.1, 0.1, 8, 1},
  };
  for (const Case& c : cases) {
    TBlockPlan plan;
    plan.block_bytes = kLargest;
    plan.compressors = c.compressors;
    plan.pass_bytes = static_cast<int64_t>(c.pass * kLargest);
    plan.archive_left = static_cast<int64_t>(c.archive_left * kLargest);
    const int64_t target = BlockTarget(plan);
    EXPECT_LE(target, kLargest) << c.what;
    EXPECT_EQ((plan.archive_left + target - 1) / target, c.blocks) << c.what;
  }
  // Without an estimate of the pass every block takes the largest size.
  EXPECT_EQ(BlockTarget({kLargest, 8, 0, 0}), kLargest);
  EXPECT_EQ(BlockTarget({kLargest, 8, 14 * kLargest, 0}), kLargest);
}

// The blocks as the workers cut them: even, when the pass said what it would hand over, or full
// ones and a short one per archive when it did not. Either way the archives arrive whole.
TEST_F(ArchiveWorkersTest, ExpectedPassIsCutIntoEvenBlocks) {
  struct Case {
    const char* what;
    bool expected;
  };
  for (const Case c : {Case{"expected", true}, Case{"unknown", false}}) {
    StartServer({});
    Recorder recorder;
    const TFinishedHandler finished = recorder.Handler();
    std::map<std::string, std::map<std::string, std::string>> entries;
    TPassTimeline timeline;
    {
      TArchiveWorkers workers(4, recorder.Uploader(Ftp()), kMemoriaCompressao, kSmallBlock);
      workers.Trace(&timeline);
      if (c.expected) workers.Expect(68, 34);
      for (int archive = 1; archive <= 2; ++archive) {
        const std::string name = std::string(c.what) + std::to_string(archive) + ".7z";
        const auto job = workers.Open(name, BuildPath(name));
        entries[name] = Fill(workers, *job, archive, 1, 34, finished);
        workers.Close(*job, finished);
      }
      ASSERT_TRUE(workers.Finish(finished)) << c.what;
    }
    std::map<int, std::vector<int64_t>> blocks;  // by archive
    for (const TPassTimeline::TSpan& span : timeline.Spans()) {
      if (span.step == TPassTimeline::TStep::Block) blocks[span.archive].push_back(span.bytes);
    }
    ASSERT_EQ(blocks.size(), 2u) << c.what;
    const int64_t entry = static_cast<int64_t>(Xml(1, 30).size());
    for (const auto& [archive, sizes] : blocks) {
      const auto [smallest, largest] = std::minmax_element(sizes.begin(), sizes.end());
      EXPECT_LE(*largest, kSmallBlock) << c.what;
      if (c.expected) {
        // The pass's 4.4 largest blocks in two waves of four compressors: four blocks an archive,
        // none an entry and a half larger than another.
        EXPECT_EQ(sizes.size(), 4u) << c.what;
        EXPECT_LE(*largest - *smallest, entry + entry / 2) << c.what;
      } else {
        EXPECT_EQ(sizes.size(), 3u) << c.what;
        EXPECT_LT(*smallest, kSmallBlock / 3) << c.what;
      }
    }
    for (const auto& [name, archive_entries] : entries) {
      EXPECT_TRUE(recorder.finished[name].outcome.ok) << name;
      EXPECT_EQ(OnServer(name), archive_entries) << name;
    }
  }
}
