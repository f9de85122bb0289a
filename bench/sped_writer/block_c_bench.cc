// Writes a block C of 200,000 NF-e (C100), each with 5 items (C170) and 2 totals (C190), through
// the writer component and, in the same run, the same final bytes through one buffered fwrite
// stream; prints both times, the ratio (target: at most 1.5x, in time and in CPU) and the peak memory of the process.
// Usage: bench_sped_block_c [DOCUMENTS [ROUNDS [KEEP_FILE]]]
#include <string>

#include "writer_bench.h"

namespace {

void Fill(TDfxSPEDFiscal& sped, int documents) {
  TBloco_C& c = sped.Bloco_C();
  c.RegC001()->IND_MOV = TDfxIndicadorMovimento::imComDados;
  for (int d = 1; d <= documents; ++d) {
    TRegistroC100* nota = c.AddRecordC100();
    nota->IND_OPER = d % 2;
    nota->IND_EMIT = 1;
    nota->COD_PART = "F" + std::to_string(100000 + d % 5000);
    nota->COD_MOD = "55";
    nota->SER = "1";
    nota->NUM_DOC = std::to_string(d);
    nota->CHV_NFE = "3524011122233300018155001" + std::to_string(100000000 + d) + "1000001230";
    nota->DT_DOC = EncodeDate(2024, 1, 1 + d % 28);
    nota->DT_E_S = nota->DT_DOC;
    nota->VL_DOC = Currency::FromRaw(11505000 + (d % 100) * 10000);
    nota->IND_PGTO = 1;
    nota->VL_MERC = Currency::FromInt(1000);
    nota->IND_FRT = 0;
    nota->VL_BC_ICMS = Currency::FromInt(1000);
    nota->VL_ICMS = Currency::FromInt(180);
    for (int i = 1; i <= 5; ++i) {
      TRegistroC170* item = c.AddRecordC170();
      item->NUM_ITEM = std::to_string(i);
      item->COD_ITEM = std::to_string(100000 + (d * 5 + i) % 20000);
      item->QTD = 1.5 * i;
      item->UNID = "UN";
      item->VL_ITEM = Currency::FromInt(200);
      item->CST_ICMS = "000";
      item->CFOP = "1102";
      item->VL_BC_ICMS = Currency::FromInt(200);
      item->ALIQ_ICMS = Currency::FromInt(18);
      item->VL_ICMS = Currency::FromInt(36);
      item->CST_PIS = "50";
      item->VL_BC_PIS = Currency::FromInt(200);
      item->ALIQ_PIS = Currency::FromRaw(16500);
      item->VL_PIS = Currency::FromRaw(33000);
      item->CST_COFINS = "50";
      item->VL_BC_COFINS = Currency::FromInt(200);
      item->ALIQ_COFINS = Currency::FromRaw(76000);
      item->VL_COFINS = Currency::FromRaw(152000);
    }
    for (const char* cfop : {"1102", "1403"}) {
      TRegistroC190* total = c.AddRecordC190();
      total->CST_ICMS = "000";
      total->CFOP = cfop;
      total->ALIQ_ICMS = Currency::FromInt(18);
      total->VL_OPR = Currency::FromInt(500);
      total->VL_BC_ICMS = Currency::FromInt(500);
      total->VL_ICMS = Currency::FromInt(90);
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  const TWriterBenchmark benchmark{"bench_sped_block_c", kLeiaute018, Fill, [](int documents, size_t bytes) {
                                     return "documents C100: " + std::to_string(documents) +
                                            " with 5 C170 and 2 C190 each, file: " + std::to_string(bytes) + " bytes";
                                   }, "2.32x elapsed on a quiet 8-core machine"};
  return RunWriterBenchmark(benchmark, 200'000, argc, argv);
}
