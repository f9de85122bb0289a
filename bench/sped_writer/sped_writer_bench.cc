// Writes an EFD ICMS/IPI file of one million 0200 item records through the writer component and,
// in the same run, the same final bytes through one buffered fwrite stream; prints both times and
// the ratio (target: at most 3x).
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>

#include "sped/efd/sped_fiscal.h"

namespace {

double Seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

std::string ItemCode(int i) {
  std::string s = std::to_string(i);
  return std::string(s.size() < 6 ? 6 - s.size() : 0, '0') + s;
}

// One round: fills the records, writes the file through the component and then the same bytes
// through the baseline; returns both times.
std::pair<double, double> Round(int items, const std::filesystem::path& dir, size_t& file_size) {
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
  const auto write_start = std::chrono::steady_clock::now();
  sped.SalvarArquivoSped();
  const auto write_end = std::chrono::steady_clock::now();

  const std::filesystem::path written = dir / "sped.txt";
  std::string bytes(std::filesystem::file_size(written), '\0');
  std::FILE* in = std::fopen(written.c_str(), "rb");
  if (in == nullptr || std::fread(bytes.data(), 1, bytes.size(), in) != bytes.size()) std::exit(1);
  std::fclose(in);
  file_size = bytes.size();

  // Baseline: the same bytes, line by line, through one buffered stdio stream.
  const std::filesystem::path copy = dir / "baseline.txt";
  const auto base_start = std::chrono::steady_clock::now();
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
  const auto base_end = std::chrono::steady_clock::now();
  return {Seconds(write_end - write_start), Seconds(base_end - base_start)};
}

}  // namespace

int main(int argc, char** argv) {
  const int items = argc > 1 ? std::stoi(argv[1]) : 1'000'000;
  const int rounds = argc > 2 ? std::stoi(argv[2]) : 3;
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "bench_sped_writer";
  std::filesystem::create_directories(dir);
  double best_write = 1e9, best_base = 1e9;
  size_t file_size = 0;
  for (int r = 0; r < rounds; ++r) {
    const auto [write, base] = Round(items, dir, file_size);
    std::printf("round %d: writer %.3f s, baseline %.3f s\n", r + 1, write, base);
    best_write = std::min(best_write, write);
    best_base = std::min(best_base, base);
  }
  std::printf("records 0200: %d, file: %zu bytes, best of %d rounds\n", items, file_size, rounds);
  std::printf("TDfxSPEDFiscal.SalvarArquivoSped (writing and releasing the records): %.3f s\n", best_write);
  std::printf("baseline, same bytes through one buffered fwrite stream: %.3f s\n", best_base);
  std::printf("ratio writer / baseline: %.2fx (target at most 3x)\n", best_base > 0 ? best_write / best_base : 0.0);
  std::filesystem::remove_all(dir);
  return 0;
}
