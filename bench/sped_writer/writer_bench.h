// What the writer benchmarks share: one round fills the records of a file, writes it through the
// writer component and then the same final bytes through one buffered fwrite stream, plain and made
// durable (fsync) as the writer's file is, each timed step after a sync; the best of the rounds is
// printed with the ratios (target: at most 1.5x, in time and in CPU) and the process's peak memory.
#pragma once

#include <functional>
#include <string>

#include "sped/efd/escritor_efd.h"

struct TWriterBenchmark {
  const char* folder;                                   // scratch folder's name under TEMP
  int cod_ver;                                          // layout version of the file's 0000
  std::function<void(TDfxSPEDFiscal&, int)> fill;       // adds `count` units of the measured records
  std::function<std::string(int, size_t)> description;  // what was written, from count and file size
  const char* antes;                                    // the ratio measured before, printed beside the new one
};

// Usage of both benchmarks: [COUNT [ROUNDS [KEEP_FILE]]]; KEEP_FILE keeps the written file, to
// compare the bytes of two builds.
int RunWriterBenchmark(const TWriterBenchmark& benchmark, int default_count, int argc, char** argv);
