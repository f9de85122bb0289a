// Writes an EFD ICMS/IPI file of one million 0200 item records through the writer component and,
// in the same run, the same final bytes through one buffered fwrite stream; prints both times, the
// ratio (target: at most 3x) and the peak memory of the process.
// Usage: bench_sped_writer [ITEMS [ROUNDS [KEEP_FILE]]]
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "sped/efd/sped_fiscal.h"

namespace {

// Elapsed time and the process's CPU time (user and system) of one step: on a shared, busy machine
// the CPU time is the steadier of the two, since waiting for a core is not counted.
struct Time {
  double wall = 1e9, cpu = 1e9;
};

class Stopwatch {
 public:
  Stopwatch() : wall_(std::chrono::steady_clock::now()), cpu_(CpuSeconds()) {}
  Time Elapsed() const {
    return {std::chrono::duration<double>(std::chrono::steady_clock::now() - wall_).count(), CpuSeconds() - cpu_};
  }

 private:
  static double CpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
  }
  std::chrono::steady_clock::time_point wall_;
  double cpu_;
};

Time Best(Time a, Time b) { return {std::min(a.wall, b.wall), std::min(a.cpu, b.cpu)}; }

long PeakMemoryKiB() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

std::string ItemCode(int i) {
  std::string s = std::to_string(i);
  return std::string(s.size() < 6 ? 6 - s.size() : 0, '0') + s;
}

void Fill(TDfxSPEDFiscal& sped, int items) {
  for (int i = 1; i <= items; ++i) {
    TRegistro0200* item = sped.Bloco_0().AddRecord0200();
    item->COD_ITEM = ItemCode(i);
    item->DESCR_ITEM = "PRODUTO DE DEMONSTRAÇÃO NÚMERO " + std::to_string(i);
    item->COD_BARRA = "789" + std::to_string(1000000000 + i);
    item->UNID_INV = "UN";
    item->COD_NCM = "10063021";
    item->ALIQ_ICMS = Variant(18.0);
    item->COD_CEST = "0100100";
  }
}

// Baseline: the same bytes, line by line, through one buffered stdio stream. Kept out of line so
// that a profile finds its instruction count under its own name.
[[gnu::noinline]] void WriteBaseline(const std::string& bytes, const std::filesystem::path& copy) {
  std::FILE* out = std::fopen(copy.c_str(), "wb");
  if (out == nullptr) std::exit(1);
  size_t pos = 0;
  while (pos < bytes.size()) {
    size_t end = bytes.find('\n', pos);
    end = end == std::string::npos ? bytes.size() : end + 1;
    std::fwrite(bytes.data() + pos, 1, end - pos, out);
    pos = end;
  }
  std::fclose(out);
}

struct Round {
  Time fill, write, baseline;
  size_t bytes = 0;
};

Round RunRound(int items, const std::filesystem::path& dir) {
  TDfxSPEDFiscal sped;
  sped.SetPath(dir.string());
  sped.SetArquivo("sped.txt");
  sped.SetDT_INI(EncodeDate(2024, 1, 1));
  sped.SetDT_FIN(EncodeDate(2024, 1, 31));
  TRegistro0000& r0000 = *sped.Bloco_0().Reg0000();
  r0000.COD_VER = 17;
  r0000.NOME = "EMPRESA DEMONSTRAÇÃO LTDA";
  r0000.CNPJ = "11222333000181";
  r0000.UF = "SP";
  r0000.IE = "110042490114";
  r0000.COD_MUN = 3550308;
  r0000.IND_ATIV = 1;
  sped.Bloco_0().Reg0001()->IND_MOV = TDfxIndicadorMovimento::imComDados;
  Round round;
  const Stopwatch fill;
  Fill(sped, items);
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
  round.bytes = bytes.size();
  return round;
}

}  // namespace

int main(int argc, char** argv) {
  const int items = argc > 1 ? std::stoi(argv[1]) : 1'000'000;
  const int rounds = argc > 2 ? std::stoi(argv[2]) : 3;
  // Where to keep the written file, to compare the bytes of two builds.
  const std::string keep = argc > 3 ? argv[3] : "";
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "bench_sped_writer";
  std::filesystem::create_directories(dir);
  Round best;
  for (int r = 0; r < rounds; ++r) {
    const Round round = RunRound(items, dir);
    std::printf("round %d: filling %.3f s, writer %.3f s, baseline %.3f s (CPU %.3f, %.3f, %.3f s)\n", r + 1,
                round.fill.wall, round.write.wall, round.baseline.wall, round.fill.cpu, round.write.cpu,
                round.baseline.cpu);
    best.fill = Best(best.fill, round.fill);
    best.write = Best(best.write, round.write);
    best.baseline = Best(best.baseline, round.baseline);
    best.bytes = round.bytes;
  }
  std::printf("records 0200: %d, file: %zu bytes, best of %d rounds\n", items, best.bytes, rounds);
  std::printf("filling the records through the accessors: %.3f s (CPU %.3f s)\n", best.fill.wall, best.fill.cpu);
  std::printf("TDfxSPEDFiscal.SalvarArquivoSped (writing and releasing the records): %.3f s (CPU %.3f s)\n",
              best.write.wall, best.write.cpu);
  std::printf("baseline, same bytes through one buffered fwrite stream: %.3f s (CPU %.3f s)\n", best.baseline.wall,
              best.baseline.cpu);
  std::printf("ratio writer / baseline: %.2fx elapsed, %.2fx CPU (target at most 3x)\n",
              best.write.wall / best.baseline.wall, best.write.cpu / best.baseline.cpu);
  std::printf("peak memory of the process: %.1f MiB\n", PeakMemoryKiB() / 1024.0);
  if (!keep.empty()) {
    std::filesystem::copy_file(dir / "sped.txt", keep, std::filesystem::copy_options::overwrite_existing);
  }
  std::filesystem::remove_all(dir);
  return 0;
}
