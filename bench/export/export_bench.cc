// The NF-e export pass (pending query, 7z archives of 1500 XML files, FTP upload to a local server,
// invoices marked exported) against the bare command `7z a -mx9` over the same XML files, and, for
// several archives, against the same archives built by `7z a -mx9` one after another. Each side
// runs in a child process of its own, so wall time and peak resident memory (wait4's ru_maxrss) are
// measured apart. Runs 1500, 3000 and 15000 invoices by default (other counts on the command line)
// and prints the figures and the ratios beside those measured before an archive's blocks continued
// one another's dictionary (each block compressed apart with a fresh one). The bare command and the
// export run in turns, a few rounds each, the fastest of each side counting: the targets are an export
// of 3000 invoices within 0.3x the 7z time, one of 15000 within 0.35x the ten 7z runs in sequence,
// archives within 1.02x one solid stream of the same files, and a peak within the memory budget.
#include <archive.h>
#include <archive_entry.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "agent/archive_workers.h"
#include "agent/export_pass.h"
#include "agent/ftp_client.h"
#include "agent/seven_zip_archive.h"
#include "agent/local_ftp_server.h"
#include "bench_child.h"
#include "erp/nf_utils.h"
#include "foundation/data/thread_connection_pool.h"
#include "foundation/format.h"
#include "foundation/logging.h"
#include "nfe_xml_generator.h"
#include "pass_timeline_report.h"
#include "support/temp_dir.h"
#include "support/test_database.h"

namespace fs = std::filesystem;

namespace {

constexpr int kEmpresa = 1;

// The ratios measured on a quiet 8-core machine when each block of 4 MiB was compressed with a
// fresh dictionary (archives 4.7 % larger than one solid stream), printed beside today's.
struct TBefore {
  int invoices;
  double time_ratio;       // export / 7z a -mx9
  double cpu_ratio;        // the same, CPU seconds
  double sequence_ratio;   // export / the 7z runs one after another (0: one archive)
};
constexpr TBefore kBefore[] = {
    {3000, 0.38, 1.29, 0},
    {15000, 0, 0, 0.43},
};

const TBefore* BeforeFor(int invoices) {
  for (const TBefore& before : kBefore) {
    if (before.invoices == invoices) return &before;
  }
  return nullptr;
}

std::string BeforeText(double ratio) { return ratio > 0 ? " (before: " + Fix(ratio, 2) + "x)" : std::string(); }
// Rounds of the bare command and of the export, in turns; each side's fastest counts (ROUNDS in the
// environment sets another count).
constexpr int kRounds = 3;
int Rounds() { return std::getenv("ROUNDS") != nullptr ? std::max(1, std::atoi(std::getenv("ROUNDS"))) : kRounds; }

// The machine's load average over the last minute, five and fifteen.
std::string LoadAverage() {
  double load[3] = {};
  if (getloadavg(load, 3) != 3) return "unknown";
  return Fix(load[0], 1) + " " + Fix(load[1], 1) + " " + Fix(load[2], 1);
}

constexpr char kFtpUser[] = "agente";
constexpr char kFtpPassword[] = "bench";

// Figures the export child hands back through its pipe.
struct ExportFigures {
  double pass_seconds = 0;
  long rss_before_pass_kb = 0;
  int uploaded = 0;
  int failed = 0;
  int marked = 0;
  int without_xml = 0;
  long long pending_after = 0;
};

// Runs a command in `folder` with its output in `log`, straight from fork (no shell).
ChildCost RunCommand(const std::vector<std::string>& args, const fs::path& folder, const fs::path& log) {
  std::fflush(nullptr);
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    const int out = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (out < 0 || chdir(folder.c_str()) != 0) _exit(126);
    dup2(out, STDOUT_FILENO);
    dup2(out, STDERR_FILENO);
    std::vector<char*> argv;
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  struct rusage usage {};
  while (wait4(pid, &status, 0, &usage) < 0) {
  }
  ChildCost cost;
  cost.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  cost.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  cost.max_rss_kb = usage.ru_maxrss;
  cost.cpu_seconds = CpuSeconds(usage);
  return cost;
}

// The untimed setup, in a child so the parent never loads the database engine: the XML files in
// `xml_folder` and the same texts as pending invoices of the last 40 days. Returns the bytes written.
std::string Prepare(int invoices, const std::string& cnpj, const fs::path& folder, const fs::path& xml_folder) {
  const NfeXmlGenerator generator(cnpj);
  fs::create_directories(xml_folder);
  const fs::path database = tessaran::testing::CreateTestDatabase(folder);
  BenchDatabase db(database);
  db.connection().StartTransaction(TTransactionDesc{});
  IQueryPtr insert = NewQuery(&db.connection());
  insert->SQL().Add(
      "INSERT INTO TNFeNota (Empresa, IdNota, Chave, XML_NFe, DataEmissao, Status, Exportada) "
      "VALUES (:Empresa, :IdNota, :Chave, :XML, CURRENT_DATE, :Status, 'N')");
  long long bytes = 0;
  for (int id = 1; id <= invoices; ++id) {
    const TGeneratedNfe nfe = generator.Generate(id);
    std::ofstream file(xml_folder / (nfe.Chave + "-nfe.xml"), std::ios::binary);
    if (!(file << nfe.Xml)) throw std::runtime_error("cannot write the XML file of invoice " + std::to_string(id));
    bytes += static_cast<long long>(nfe.Xml.size());
    insert->ParamByName("Empresa").SetAsInteger(kEmpresa);
    insert->ParamByName("IdNota").SetAsInteger(id);
    insert->ParamByName("Chave").SetAsString(nfe.Chave);
    insert->ParamByName("XML").SetAsBlob(nfe.Xml);
    // Cancelled invoices are exported too; a few of them make the status filter do some work.
    insert->ParamByName("Status").SetAsString(id % 50 == 0 ? "C" : "P");
    insert->ExecSQL();
  }
  db.connection().Commit(TTransactionDesc{});
  ExecSQL("UPDATE TNFeNota SET DataEmissao = CURRENT_DATE - MOD(IdNota, 40)");
  return std::to_string(bytes);
}

// The timed pass, as the agent runs it for one company. `timeline` gets the report of the pass's
// stamps.
ExportFigures Export(const fs::path& database, const std::string& cnpj, const std::string& ftp_host,
                     const fs::path& temp, std::string* timeline) {
  BenchDatabase db(database);
  fs::create_directories(temp);
  const TFtpDestino upload = FtpDestino({ftp_host, kFtpUser, kFtpPassword, 120});
  ExportFigures figures;
  figures.rss_before_pass_kb = SelfMaxRssKb();
  TPassTimeline stamps;
  const auto start = std::chrono::steady_clock::now();
  TLogManager registros;  // no appender: the pass's lines are not the figure
  TLog log(registros.Root());
  TNotasEnumerator notas(ConsultarNotasPendentes(kEmpresa, false), ObterXmlNFe);
  const TResultadoExportacao result =
      ExportarXmls({kEmpresa, "Casa das Ferramentas", cnpj}, notas, upload, {temp, PrivateTempPrefix(temp.parent_path())},
                   log, MarcarArquivoEntregue, {}, 1, nullptr, &stamps);
  figures.pass_seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const double pass_end = stamps.Now();
  *timeline = DescribePassTimeline(stamps.Spans(), pass_end, CompressorThreads());
  figures.uploaded = result.ArchivesUploaded;
  figures.failed = result.ArchivesFailed;
  figures.marked = result.NotasMarcadas;
  figures.without_xml = result.NotasSemXml;
  figures.pending_after = QueryValueNoParams("SELECT COUNT(*) FROM TNFeNota WHERE Exportada = 'N'").AsInt64();
  return figures;
}

// The pass's parts alone, each in a child of its own, to show where its time and memory go.
// Walk: the pending query with every XML read, nothing else (all rows, exported or not).
std::string WalkOnly(const fs::path& database) {
  BenchDatabase db(database);
  const auto start = std::chrono::steady_clock::now();
  TNotasEnumerator notas(ConsultarNotasPendentes(kEmpresa, true), ObterXmlNFe);
  notas.RecordCount();  // the pass counts first, to plan its archives
  while (notas.MoveNext()) {
  }
  return PackDouble(SecondsSince(start));
}

// How one archive is built for the parts alone.
enum class PackWay {
  Workers,    // as the pass does: its blocks compressed side by side by the workers
  OneThread,  // the same blocks, one after another on the calling thread
  Libarchive, // as the pass did before: libarchive's 7z writer, one solid LZMA2 stream, one thread
};

void PackWithLibarchive(const std::vector<std::pair<std::string, std::string>>& entries, const fs::path& path) {
  struct archive* a = archive_write_new();
  archive_write_set_format_7zip(a);
  archive_write_set_format_option(a, "7zip", "compression", "lzma2");
  archive_write_set_format_option(a, "7zip", "compression-level", "9");
  if (archive_write_open_filename(a, path.c_str()) != ARCHIVE_OK) throw std::runtime_error("libarchive open failed");
  for (const auto& [name, text] : entries) {
    struct archive_entry* entry = archive_entry_new();
    archive_entry_set_pathname(entry, name.c_str());
    archive_entry_set_filetype(entry, AE_IFREG);
    archive_entry_set_perm(entry, 0644);
    archive_entry_set_size(entry, static_cast<la_int64_t>(text.size()));
    archive_write_header(a, entry);
    archive_entry_free(entry);
    archive_write_data(a, text.data(), text.size());
  }
  if (archive_write_close(a) != ARCHIVE_OK) throw std::runtime_error("libarchive close failed");
  archive_write_free(a);
}

// Pack: one archive of the first `count` XML files of the folder, read beforehand, no database.
// Reports the seconds and the archive's size.
std::string PackOnly(const fs::path& xml_folder, int count, const fs::path& archive_path, PackWay way) {
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(xml_folder)) files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  if (static_cast<int>(files.size()) > count) files.resize(static_cast<size_t>(count));
  std::vector<std::pair<std::string, std::string>> entries;
  for (const fs::path& file : files) {
    std::ifstream in(file, std::ios::binary);
    entries.emplace_back(file.filename().string(),
                         std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()));
  }
  const auto start = std::chrono::steady_clock::now();
  if (way == PackWay::Libarchive) {
    PackWithLibarchive(entries, archive_path);
  } else if (way == PackWay::OneThread) {
    TSevenZipArchive archive(archive_path);
    for (const auto& [name, text] : entries) archive.AddEntry(name, text);
    archive.Close();
  } else {
    // The "upload" copies the file to `archive_path` (the workers remove theirs once it is sent),
    // for the upload part and the size.
    TArchiveWorkers workers(CompressorThreads(), [&archive_path](const fs::path& local, const std::string&) {
      fs::copy_file(local, archive_path);
      return TUploadOutcome{true, {}};
    });
    const TFinishedHandler ignore = [](TFinishedArchive&) {};
    const auto job = workers.Open(archive_path.filename().string(), archive_path.string() + ".montagem");
    int id = 0;
    for (const auto& [name, text] : entries) workers.Add(*job, ++id, name, text, ignore);
    workers.Close(*job, ignore);
    workers.Finish(ignore);
  }
  const double seconds = SecondsSince(start);
  return PackDouble(seconds) + PackDouble(static_cast<double>(fs::file_size(archive_path)));
}

// Upload: one archive of the size the pass sends, to the same server.
std::string UploadOnly(const std::string& ftp_host, const fs::path& archive_path) {
  const auto start = std::chrono::steady_clock::now();
  const TFtpUploadResult r = FtpUpload({ftp_host, kFtpUser, kFtpPassword, 120}, archive_path, "medida.7z");
  if (!r.ok) throw std::runtime_error("upload failed: " + r.reason);
  return PackDouble(SecondsSince(start));
}

long long FolderBytes(const fs::path& folder, int* files) {
  long long bytes = 0;
  *files = 0;
  for (const auto& entry : fs::directory_iterator(folder)) {
    if (!entry.is_regular_file()) continue;
    bytes += static_cast<long long>(entry.file_size());
    ++*files;
  }
  return bytes;
}

// The same archives as the pass makes (1500 files each, the last taking a remainder of up to 15),
// built by `7z a -mx9` one after another as a script would: the baseline of a pass that compresses
// its archives side by side. Returns the whole cost (time summed over the runs, highest peak).
ChildCost SequentialSevenZip(const fs::path& folder, const fs::path& xml_folder, int invoices) {
  std::vector<std::string> files;
  for (const auto& entry : fs::directory_iterator(xml_folder)) files.push_back("xmls/" + entry.path().filename().string());
  std::sort(files.begin(), files.end());
  ChildCost total;
  total.ok = true;
  const int archives = PlannedArchiveCount(invoices);
  size_t at = 0;
  for (int n = archives; n >= 1; --n) {
    const size_t take = n == 1 ? files.size() - at : std::min(files.size() - at, static_cast<size_t>(kXmlsPorArquivo));
    const fs::path list = folder / ("lista" + std::to_string(n) + ".txt");
    std::ofstream out(list);
    for (size_t i = at; i < at + take; ++i) out << files[i] << "\n";
    out.close();
    at += take;
    const ChildCost one = RunCommand({"7z", "a", "-mx9", "seq" + std::to_string(n) + ".7z", "@" + list.string()}, folder,
                                     folder / "7zseq.log");
    total.ok = total.ok && one.ok;
    total.seconds += one.seconds;
    total.cpu_seconds += one.cpu_seconds;
    total.max_rss_kb = std::max(total.max_rss_kb, one.max_rss_kb);
  }
  return total;
}

// One count of invoices, both sides. Returns the two peaks (export, 7z) in KB, or false on failure.
bool RunOnce(int invoices, const std::string& cnpj, long* export_peak, long* seven_zip_peak) {
  tessaran::testing::TempDir run("export-bench");
  const fs::path xml_folder = run.path() / "xmls";

  const ChildCost setup = RunInChild([&] { return Prepare(invoices, cnpj, run.path(), xml_folder); });
  if (!setup.ok) {
    std::fprintf(stderr, "setup of %d invoices failed\n", invoices);
    return false;
  }
  const long long xml_bytes = std::atoll(setup.report.c_str());
  std::printf("\nN = %d invoices: %s MB of XML, %s KB on average (setup %s s, not timed); load average %s\n", invoices,
              Fix(xml_bytes / 1048576.0, 1).c_str(), Fix(xml_bytes / 1024.0 / invoices, 1).c_str(),
              Fix(setup.seconds, 1).c_str(), LoadAverage().c_str());

  // The bare command and the export run in turns, kRounds each, so that a busy moment of a shared
  // machine falls on both sides; each side's figure is its fastest round. The export starts each
  // round from the database as set up and an empty server.
  const fs::path database = run.path() / "erp.fdb";
  const fs::path pristine = run.path() / "erp-setup.fdb";
  fs::copy_file(database, pristine);
  LocalFtpServer server(run.path() / "ftp", kFtpUser, kFtpPassword);
  ChildCost seven_zip, exported;
  ExportFigures f;
  std::string timeline;  // of the export's fastest round
  for (int round = 0; round < Rounds(); ++round) {
    fs::remove(run.path() / "out.7z");
    const ChildCost bare = RunCommand({"7z", "a", "-mx9", "out.7z", "xmls"}, run.path(), run.path() / "7z.log");
    if (!bare.ok) {
      std::fprintf(stderr, "7z a failed, see its output:\n");
      std::ifstream log(run.path() / "7z.log");
      for (std::string line; std::getline(log, line);) std::fprintf(stderr, "  %s\n", line.c_str());
      return false;
    }
    if (round == 0 || bare.seconds < seven_zip.seconds) seven_zip = bare;

    fs::copy_file(pristine, database, fs::copy_options::overwrite_existing);
    for (const auto& entry : fs::directory_iterator(server.root())) fs::remove_all(entry.path());
    const ChildCost pass = RunInChild([&] {
      std::string timeline;
      const ExportFigures figures = Export(database, cnpj, server.host(), run.path() / "temp", &timeline);
      return std::string(reinterpret_cast<const char*>(&figures), sizeof figures) + timeline;
    });
    if (!pass.ok || pass.report.size() < sizeof(ExportFigures)) {
      std::fprintf(stderr, "export of %d invoices failed\n", invoices);
      return false;
    }
    ExportFigures round_figures;
    std::memcpy(&round_figures, pass.report.data(), sizeof round_figures);
    std::printf("  round %d     : 7z a -mx9 %s s (CPU %s s), export pass %s s (CPU %s s); load average %s\n", round + 1,
                Fix(bare.seconds, 2).c_str(), Fix(bare.cpu_seconds, 2).c_str(), Fix(round_figures.pass_seconds, 2).c_str(),
                Fix(pass.cpu_seconds, 2).c_str(), LoadAverage().c_str());
    std::fflush(stdout);
    if (round == 0 || round_figures.pass_seconds < f.pass_seconds) {
      exported = pass;
      f = round_figures;
      timeline = pass.report.substr(sizeof(ExportFigures));
    }
  }
  if (std::getenv("EXPORT_ONLY") != nullptr) {
    // For profiling the pass: its rounds and the timeline of the fastest, and with several archives
    // the same archives by 7z one after another; nothing else.
    std::printf("  export pass : %8s s, CPU %s s; 7z a -mx9 %s s, CPU %s s (export / 7z: time %sx, CPU %sx)\n",
                Fix(f.pass_seconds, 2).c_str(), Fix(exported.cpu_seconds, 2).c_str(), Fix(seven_zip.seconds, 2).c_str(),
                Fix(seven_zip.cpu_seconds, 2).c_str(), Fix(f.pass_seconds / seven_zip.seconds, 2).c_str(),
                Fix(exported.cpu_seconds / seven_zip.cpu_seconds, 2).c_str());
    if (PlannedArchiveCount(invoices) > 1) {
      const ChildCost sequence = SequentialSevenZip(run.path(), xml_folder, invoices);
      std::printf("  7z a -mx9 x%d: %8s s, CPU %s s (export / this: time %sx, CPU %sx); load average %s\n",
                  PlannedArchiveCount(invoices), Fix(sequence.seconds, 2).c_str(), Fix(sequence.cpu_seconds, 2).c_str(),
                  Fix(f.pass_seconds / sequence.seconds, 2).c_str(),
                  Fix(exported.cpu_seconds / sequence.cpu_seconds, 2).c_str(), LoadAverage().c_str());
    }
    std::printf("%s", timeline.c_str());
    return f.marked == invoices && f.failed == 0;
  }
  const long long seven_zip_bytes = static_cast<long long>(fs::file_size(run.path() / "out.7z"));
  // The same command held to one thread, as the archive library compresses: shows how much of the
  // gap is threads and how much is the compressor.
  const ChildCost one_thread =
      RunCommand({"7z", "a", "-mx9", "-mmt1", "out1.7z", "xmls"}, run.path(), run.path() / "7z1.log");
  const int archives_planned = PlannedArchiveCount(invoices);
  const ChildCost sequential = archives_planned > 1 ? SequentialSevenZip(run.path(), xml_folder, invoices) : ChildCost{};

  int archives = 0;
  const long long uploaded_bytes = FolderBytes(server.root(), &archives);
  std::vector<fs::path> uploaded;
  for (const auto& entry : fs::directory_iterator(server.root())) uploaded.push_back(entry.path());
  bool archives_sound = archives > 0;
  for (const fs::path& archive : uploaded) {
    const ChildCost test = RunCommand({"7z", "t", archive.string()}, run.path(), run.path() / "7zt.log");
    archives_sound = archives_sound && test.ok;
  }

  const ChildCost walk = RunInChild([&] { return WalkOnly(database); });
  struct PackFigures {
    const char* what;
    PackWay way;
    ChildCost cost;
  };
  PackFigures packs[] = {
      {"libarchive, one solid stream, one thread (before)", PackWay::Libarchive, {}},
      {"blocks one after another, one thread", PackWay::OneThread, {}},
      {"blocks on the workers (now)", PackWay::Workers, {}},
  };
  for (PackFigures& pack : packs) {
    // The workers' archive is the one uploaded below; the others are removed first, so that none
    // is found in the way.
    fs::remove(run.path() / "pack.7z");
    pack.cost = RunInChild([&] {
      return PackOnly(xml_folder, std::min(invoices, kXmlsPorArquivo), run.path() / "pack.7z", pack.way);
    });
  }
  const ChildCost send = RunInChild([&] { return UploadOnly(server.host(), run.path() / "pack.7z"); });

  const TBefore* before = BeforeFor(invoices);
  std::printf("  fastest of %d rounds each; load average now %s\n", Rounds(), LoadAverage().c_str());
  std::printf("  export pass : %8s s   peak RSS %10s (%s after connecting)   %d archive(s) uploaded, %d failed,"
              " %d invoices marked, %lld left pending, %s MB on the server, 7z t %s\n",
              Fix(f.pass_seconds, 2).c_str(), Mb(exported.max_rss_kb).c_str(), Mb(f.rss_before_pass_kb).c_str(),
              f.uploaded, f.failed, f.marked, f.pending_after, Fix(uploaded_bytes / 1048576.0, 2).c_str(),
              archives_sound ? "ok" : "FAILED");
  std::printf("  7z a -mx9   : %8s s   peak RSS %10s   %s MB archive\n", Fix(seven_zip.seconds, 2).c_str(),
              Mb(seven_zip.max_rss_kb).c_str(), Fix(seven_zip_bytes / 1048576.0, 2).c_str());
  if (one_thread.ok) {
    std::printf("  7z -mmt1    : %8s s   peak RSS %10s   (one thread; export / this: time %sx)\n",
                Fix(one_thread.seconds, 2).c_str(), Mb(one_thread.max_rss_kb).c_str(),
                Fix(f.pass_seconds / one_thread.seconds, 2).c_str());
  }
  std::printf("  CPU seconds : export child %s (user + system, connecting included), 7z %s\n",
              Fix(exported.cpu_seconds, 2).c_str(), Fix(seven_zip.cpu_seconds, 2).c_str());
  if (sequential.ok) {
    std::printf("  7z a -mx9 x%d: %8s s   peak RSS %10s   (the same %d archives one after another; export / this: "
                "time %sx%s, CPU %sx, target at most 0.35x for ten)\n",
                archives_planned, Fix(sequential.seconds, 2).c_str(), Mb(sequential.max_rss_kb).c_str(),
                archives_planned, Fix(f.pass_seconds / sequential.seconds, 2).c_str(),
                BeforeText(before != nullptr ? before->sequence_ratio : 0).c_str(),
                Fix(exported.cpu_seconds / sequential.cpu_seconds, 2).c_str());
  }
  std::printf("  workers     : %d compressor thread(s), blocks of %s of XML; memory budget %s, export peak %s: %s\n",
              CompressorThreads(), Mb(static_cast<long>(kBytesPorBloco >> 10)).c_str(),
              Mb(static_cast<long>(kMemoriaCompressao >> 10)).c_str(), Mb(exported.max_rss_kb).c_str(),
              exported.max_rss_kb <= (kMemoriaCompressao >> 10) ? "within" : "OVER THE BUDGET");
  std::printf("  export / 7z : time %sx%s (target at most 0.30x for 3000), CPU %sx%s, peak memory %sx; archives %sx"
              " the size of 7z's one solid archive\n",
              Fix(f.pass_seconds / seven_zip.seconds, 2).c_str(),
              BeforeText(before != nullptr ? before->time_ratio : 0).c_str(),
              Fix(exported.cpu_seconds / seven_zip.cpu_seconds, 2).c_str(),
              BeforeText(before != nullptr ? before->cpu_ratio : 0).c_str(),
              Fix(static_cast<double>(exported.max_rss_kb) / static_cast<double>(seven_zip.max_rss_kb), 2).c_str(),
              Fix(static_cast<double>(uploaded_bytes) / static_cast<double>(seven_zip_bytes), 3).c_str());
  std::printf("  parts alone : walk of the query with every XML %s s, peak %s; the upload of one archive %s s\n",
              Fix(UnpackDouble(walk.report), 2).c_str(), Mb(walk.max_rss_kb).c_str(),
              Fix(UnpackDouble(send.report), 2).c_str());
  std::printf("%s", timeline.c_str());
  const double before_seconds = UnpackDouble(packs[0].cost.report.substr(0, sizeof(double)));
  const double solid_bytes = UnpackDouble(packs[0].cost.report.substr(sizeof(double)));
  for (const PackFigures& pack : packs) {
    const double seconds = UnpackDouble(pack.cost.report.substr(0, sizeof(double)));
    const double bytes = UnpackDouble(pack.cost.report.substr(sizeof(double)));
    std::printf("  one archive of %d files from memory, %s: %s s (%sx before), CPU %s s, peak %s, %s MB"
                " (%sx the one solid stream; target at most 1.02x)\n",
                std::min(invoices, kXmlsPorArquivo), pack.what, Fix(seconds, 2).c_str(),
                Fix(seconds / before_seconds, 2).c_str(), Fix(pack.cost.cpu_seconds, 2).c_str(),
                Mb(pack.cost.max_rss_kb).c_str(), Fix(bytes / 1048576.0, 3).c_str(), Fix(bytes / solid_bytes, 3).c_str());
  }
  *export_peak = exported.max_rss_kb;
  *seven_zip_peak = seven_zip.max_rss_kb;
  return f.marked == invoices && f.failed == 0 && archives_sound;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<int> counts;
  for (int i = 1; i < argc; ++i) counts.push_back(std::atoi(argv[i]));
  if (counts.empty()) counts = {kXmlsPorArquivo, 2 * kXmlsPorArquivo, 10 * kXmlsPorArquivo};
  for (int n : counts) {
    if (n < 1) {
      std::fprintf(stderr, "usage: %s [invoice count ...]\n", argv[0]);
      return 2;
    }
  }
  const std::string cnpj = NfeXmlGenerator::CompleteCnpj("123456780001");
  std::printf("NF-e export pass against `7z a -mx9` over the same XML files (archives of %d files)\n",
              kXmlsPorArquivo);
  std::printf("bench process RSS before the children: %s\n", Mb(SelfMaxRssKb()).c_str());

  std::vector<std::pair<long, long>> peaks;
  bool sound = true;
  for (int n : counts) {
    long export_peak = 0, seven_zip_peak = 0;
    sound = RunOnce(n, cnpj, &export_peak, &seven_zip_peak) && sound;
    peaks.emplace_back(export_peak, seven_zip_peak);
  }

  std::printf("\npeak RSS by invoice count:\n");
  for (size_t i = 0; i < counts.size(); ++i) {
    std::printf("  N = %5d   export %10s   7z %10s   export against the first count: %sx\n", counts[i],
                Mb(peaks[i].first).c_str(), Mb(peaks[i].second).c_str(),
                Fix(static_cast<double>(peaks[i].first) / static_cast<double>(peaks[0].first), 2).c_str());
  }
  if (!sound) std::printf("\nSOME RUN DID NOT EXPORT EVERY INVOICE (see above)\n");
  return sound ? 0 : 1;
}
