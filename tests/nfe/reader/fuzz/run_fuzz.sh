#!/bin/sh
# Runs the NF-e loader fuzz target for a bounded time over the reader fixtures as seed corpus. Any
# crash, leak, sanitizer report or hang fails the run. The target itself is built with the rest of
# the build (fuzz/CMakeLists.txt).
# Usage: run_fuzz.sh <fuzz binary> <fixtures folder> <work folder> <seconds>
set -eu
BINARY=$1
FIXTURES=$2
WORK=$3
SECONDS_TO_RUN=$4

mkdir -p "$WORK"
rm -rf "$WORK/corpus"
mkdir -p "$WORK/corpus"
cp "$FIXTURES"/*.xml "$WORK/corpus/"

cd "$WORK"
ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1} \
UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1} \
  "$BINARY" corpus -max_total_time="$SECONDS_TO_RUN" -rss_limit_mb=2048 -timeout=10 \
  -max_len=65536 -print_final_stats=1
