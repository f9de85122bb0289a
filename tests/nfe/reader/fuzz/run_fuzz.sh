#!/bin/sh
# Builds the NF-e loader fuzz target with clang (libFuzzer, ASan, UBSan) from the sources and runs it
# for a bounded time over the reader fixtures as seed corpus. Any crash, leak, sanitizer report or
# hang fails the run.
# Usage: run_fuzz.sh <src root> <fixtures folder> <work folder> <seconds>
set -eu
SRC=$1
FIXTURES=$2
WORK=$3
SECONDS_TO_RUN=$4
HERE=$(cd "$(dirname "$0")" && pwd)
CXX=${FUZZ_CXX:-clang++}

if command -v xml2-config >/dev/null 2>&1; then
  XML_CFLAGS=$(xml2-config --cflags)
  XML_LIBS=$(xml2-config --libs)
elif pkg-config --exists libxml-2.0; then
  XML_CFLAGS=$(pkg-config --cflags libxml-2.0)
  XML_LIBS=$(pkg-config --libs libxml-2.0)
else
  echo "libxml2 not found (neither xml2-config nor pkg-config libxml-2.0)" >&2
  exit 1
fi

mkdir -p "$WORK"
rm -rf "$WORK/corpus"
mkdir -p "$WORK/corpus"
cp "$FIXTURES"/*.xml "$WORK/corpus/"

# shellcheck disable=SC2086
"$CXX" -std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
  -I"$SRC" $XML_CFLAGS \
  "$HERE/nfe_loader_fuzz.cc" \
  "$SRC"/foundation/text.cc "$SRC"/foundation/format.cc "$SRC"/foundation/date_time.cc \
  "$SRC"/foundation/variant.cc \
  "$SRC"/nfe/*.cc "$SRC"/nfe/reader/*.cc \
  $XML_LIBS -o "$WORK/nfe_loader_fuzz"

cd "$WORK"
ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1} \
UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1} \
  ./nfe_loader_fuzz corpus -max_total_time="$SECONDS_TO_RUN" -rss_limit_mb=2048 -timeout=10 \
  -max_len=65536 -print_final_stats=1
