// Writes an EFD ICMS/IPI file of one million 0200 item records through the writer component and,
// in the same run, the same final bytes through one buffered fwrite stream; prints both times, the
// ratio (target: at most 1.5x, in time and in CPU) and the peak memory of the process.
// Usage: bench_sped_writer [ITEMS [ROUNDS [KEEP_FILE]]]
#include <string>

#include "writer_bench.h"

namespace {

std::string ItemCode(int i) {
  std::string s = std::to_string(i);
  return std::string(s.size() < 6 ? 6 - s.size() : 0, '0') + s;
}

void Fill(TDfxSPEDFiscal& sped, int items) {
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
}

}  // namespace

int main(int argc, char** argv) {
  const TWriterBenchmark benchmark{"bench_sped_writer", kLeiaute018, Fill, [](int items, size_t bytes) {
                                     return "records 0200: " + std::to_string(items) + ", file: " +
                                            std::to_string(bytes) + " bytes";
                                   }, "2.54x elapsed on a quiet 8-core machine"};
  return RunWriterBenchmark(benchmark, 1'000'000, argc, argv);
}
