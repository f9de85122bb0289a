#!/bin/sh
# The block C benchmark's ratio in instructions rather than seconds: runs it once under callgrind
# (default 20,000 documents) and prints the instructions of SalvarArquivoSped, of the fwrite
# baseline and their ratio. Steadier than the timed ratio on a busy machine; kernel time (the
# write calls, page faults) is not counted by callgrind, nor are the writer's other threads (the
# release of block C's written documents, the file's durable stretches): the writing thread only.
# Usage: callgrind_ratio.sh BUILD_DIR [DOCUMENTS]
set -eu
build=${1:?usage: callgrind_ratio.sh BUILD_DIR [DOCUMENTS]}
documents=${2:-20000}
out=$(mktemp)
trap 'rm -f "$out"' EXIT
valgrind --tool=callgrind --callgrind-out-file="$out" "$build/bench/sped_writer/bench_sped_block_c" \
  "$documents" 1 >/dev/null 2>&1
callgrind_annotate --inclusive=yes "$out" 2>/dev/null | awk '
  function ir(s) { gsub(",", "", s); return s + 0 }
  /TDfxSPEDFiscal::SalvarArquivoSped\(\)/ && writer == 0 { writer = ir($1) }
  /WriteBaseline\(/ && baseline == 0 { baseline = ir($1) }
  END {
    if (writer == 0 || baseline == 0) { print "callgrind_ratio: functions not found" > "/dev/stderr"; exit 1 }
    printf "instructions: SalvarArquivoSped %d, baseline %d, ratio %.2fx\n", writer, baseline, writer / baseline
  }'
