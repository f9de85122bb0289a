#include "writer_bench.h"

#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace {

// Elapsed time and the process's CPU time (user and system) of one step: on a shared, busy machine
// the CPU time is the steadier of the two, since waiting for a core is not counted. The system
// share (the kernel's copy into the page cache, page faults, unmapping) is kept apart: it is most
// of the baseline's time, and the part of the writer's that its own code does not spend.
// The calling thread's CPU time is kept too: the rest of the process's is the writer's other
// threads (the release of the records, the durable stretches).
struct Time {
  double wall = 1e9, cpu = 1e9, system = 1e9, thread = 1e9;
};

class Stopwatch {
 public:
  Stopwatch()
      : wall_(std::chrono::steady_clock::now()), cpu_(CpuSeconds()), system_(SystemSeconds()),
        thread_(ThreadSeconds()) {}
  Time Elapsed() const {
    return {std::chrono::duration<double>(std::chrono::steady_clock::now() - wall_).count(), CpuSeconds() - cpu_,
            SystemSeconds() - system_, ThreadSeconds() - thread_};
  }

 private:
  static double Seconds(clockid_t clock) {
    timespec ts{};
    clock_gettime(clock, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
  }
  static double CpuSeconds() { return Seconds(CLOCK_PROCESS_CPUTIME_ID); }
  static double ThreadSeconds() { return Seconds(CLOCK_THREAD_CPUTIME_ID); }
  // Every thread of the process, at the kernel's tick accounting (coarser than CpuSeconds).
  static double SystemSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_stime.tv_sec) + static_cast<double>(usage.ru_stime.tv_usec) / 1e6;
  }
  std::chrono::steady_clock::time_point wall_;
  double cpu_, system_, thread_;
};

// The best of each measure apart; the system share goes with the best CPU time it belongs to.
Time Best(Time a, Time b) {
  return {std::min(a.wall, b.wall), std::min(a.cpu, b.cpu), a.cpu <= b.cpu ? a.system : b.system,
          a.cpu <= b.cpu ? a.thread : b.thread};
}

long PeakMemoryKiB() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

struct Round {
  Time fill, write, baseline, durable;
  size_t bytes = 0;
};

}  // namespace

namespace {

std::FILE* WriteLines(const std::string& bytes, const std::filesystem::path& copy) {
  std::FILE* out = std::fopen(copy.c_str(), "wb");
  if (out == nullptr) std::exit(1);
  size_t pos = 0;
  while (pos < bytes.size()) {
    size_t end = bytes.find('\n', pos);
    end = end == std::string::npos ? bytes.size() : end + 1;
    std::fwrite(bytes.data() + pos, 1, end - pos, out);
    pos = end;
  }
  return out;
}

}  // namespace

// Baseline: the same bytes, line by line, through one buffered stdio stream. Kept out of line and
// outside the anonymous namespace so that callgrind_ratio.sh finds its instructions by its name.
[[gnu::noinline]] void WriteBaseline(const std::string& bytes, const std::filesystem::path& copy) {
  std::fclose(WriteLines(bytes, copy));
}

// The same, made durable before it is closed, as the writer's file is (its contract: the file is on
// the disk when SalvarArquivoSped returns): the writer's timing includes that wait, the plain
// baseline's does not.
[[gnu::noinline]] void WriteBaselineDurable(const std::string& bytes, const std::filesystem::path& copy) {
  std::FILE* out = WriteLines(bytes, copy);
  if (std::fflush(out) != 0 || ::fsync(::fileno(out)) != 0) std::exit(1);
  std::fclose(out);
}

namespace {

Round RunRound(const TWriterBenchmark& benchmark, int count, const std::filesystem::path& dir) {
  // The previous round's files go first, untimed: deleting or truncating a file of this size
  // takes a good part of the time of writing it.
  std::filesystem::remove(dir / "sped.txt");
  std::filesystem::remove(dir / "baseline.txt");
  std::filesystem::remove(dir / "baseline_durable.txt");
  TDfxSPEDFiscal sped;
  sped.SetPath(dir.string());
  sped.SetArquivo("sped.txt");
  sped.SetDT_INI(EncodeDate(2024, 1, 1));
  sped.SetDT_FIN(EncodeDate(2024, 1, 31));
  TRegistro0000& r0000 = *sped.Bloco_0().Reg0000();
  r0000.COD_VER = benchmark.cod_ver;
  r0000.NOME = "EMPRESA DEMONSTRAÇÃO LTDA";
  r0000.CNPJ = "11222333000181";
  r0000.UF = "SP";
  r0000.IE = "110042490114";
  r0000.COD_MUN = 3550308;
  r0000.IND_ATIV = 1;
  Round round;
  const Stopwatch fill;
  benchmark.fill(sped, count);
  round.fill = fill.Elapsed();
  // Each timed write starts with no dirty pages of an earlier one waiting to be written back.
  ::sync();
  const Stopwatch write;
  sped.SalvarArquivoSped();
  round.write = write.Elapsed();

  const std::filesystem::path written = dir / "sped.txt";
  std::string bytes(std::filesystem::file_size(written), '\0');
  std::FILE* in = std::fopen(written.c_str(), "rb");
  if (in == nullptr || std::fread(bytes.data(), 1, bytes.size(), in) != bytes.size()) std::exit(1);
  std::fclose(in);

  ::sync();
  const Stopwatch baseline;
  WriteBaseline(bytes, dir / "baseline.txt");
  round.baseline = baseline.Elapsed();

  ::sync();
  const Stopwatch durable;
  WriteBaselineDurable(bytes, dir / "baseline_durable.txt");
  round.durable = durable.Elapsed();
  round.bytes = bytes.size();
  return round;
}

}  // namespace

int RunWriterBenchmark(const TWriterBenchmark& benchmark, int default_count, int argc, char** argv) {
  const int count = argc > 1 ? std::stoi(argv[1]) : default_count;
  const int rounds = argc > 2 ? std::stoi(argv[2]) : 3;
  const std::string keep = argc > 3 ? argv[3] : "";
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / benchmark.folder;
  std::filesystem::create_directories(dir);
  Round best;
  for (int r = 0; r < rounds; ++r) {
    const Round round = RunRound(benchmark, count, dir);
    std::printf("round %d: filling %.3f s, writer %.3f s, baseline %.3f s, durable baseline %.3f s (CPU %.3f, %.3f, "
                "%.3f, %.3f s; system %.3f, %.3f, %.3f s; writer's own thread %.3f s)\n",
                r + 1, round.fill.wall, round.write.wall, round.baseline.wall, round.durable.wall, round.fill.cpu,
                round.write.cpu, round.baseline.cpu, round.durable.cpu, round.write.system, round.baseline.system,
                round.durable.system, round.write.thread);
    best.fill = Best(best.fill, round.fill);
    best.write = Best(best.write, round.write);
    best.baseline = Best(best.baseline, round.baseline);
    best.durable = Best(best.durable, round.durable);
    best.bytes = round.bytes;
  }
  std::printf("%s, best of %d rounds\n", benchmark.description(count, best.bytes).c_str(), rounds);
  std::printf("filling the records through the accessors: %.3f s (CPU %.3f s)\n", best.fill.wall, best.fill.cpu);
  std::printf("TDfxSPEDFiscal.SalvarArquivoSped (writing and releasing the records): %.3f s (CPU %.3f s, of which "
              "system %.3f s; the calling thread %.3f s, its other threads the rest)\n", best.write.wall, best.write.cpu,
              best.write.system, best.write.thread);
  std::printf("baseline, same bytes through one buffered fwrite stream: %.3f s (CPU %.3f s, of which system %.3f s)\n",
              best.baseline.wall, best.baseline.cpu, best.baseline.system);
  std::printf("durable baseline, the same made durable (fflush and fsync) before fclose: %.3f s (CPU %.3f s, of which "
              "system %.3f s)\n", best.durable.wall, best.durable.cpu, best.durable.system);
  std::printf("ratio writer / baseline: %.2fx elapsed, %.2fx CPU (target at most 1.5x in both; before: %s)\n",
              best.write.wall / best.baseline.wall, best.write.cpu / best.baseline.cpu, benchmark.antes);
  std::printf("ratio writer / durable baseline: %.2fx elapsed, %.2fx CPU\n", best.write.wall / best.durable.wall,
              best.write.cpu / best.durable.cpu);
  std::printf("peak memory of the process: %.1f MiB\n", PeakMemoryKiB() / 1024.0);
  if (!keep.empty()) {
    std::filesystem::copy_file(dir / "sped.txt", keep, std::filesystem::copy_options::overwrite_existing);
  }
  std::filesystem::remove_all(dir);
  return 0;
}
