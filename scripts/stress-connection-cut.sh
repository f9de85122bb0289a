#!/usr/bin/env bash
# Attachments ended by the database administrator, again and again: not part of the suite (it takes
# minutes). First the agent's runs through the binary with several workers cut together (the
# delivery-fault tests of the cut, repeated), then the data layer's threads cut round after round
# (bench_connection_cut), in the SuperServer and in the Classic server. Stops at the first failure.
# The bench exits 3 when the Firebird server itself ended or stopped answering (its own fault).
# Usage: scripts/stress-connection-cut.sh [build folder] [repetitions]
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${1:-build}
REPEAT=${2:-30}
export TZ=America/Sao_Paulo FIREBIRD="$PWD/$BUILD/firebird-client"
"$BUILD/tests/agent/agent_tests" --gtest_filter='*DeliveryFault*ConnectionCut*:*FourWorkersCutTogether*' \
  --gtest_repeat="$REPEAT" --gtest_break_on_failure --gtest_brief=1
for mode in "" --classic; do
  for ((i = 1; i <= REPEAT; i++)); do
    echo "bench_connection_cut $mode, run $i of $REPEAT"
    # Exit 3: the Firebird server itself ended under the cuts (its own fault, reported with its log);
    # no client waited. Anything else but 0 is a failure of ours.
    set +e
    "$BUILD/bench/connection_cut/bench_connection_cut" $mode --threads 4 --cuts 100 --stuck 60 | tail -4
    rc=${PIPESTATUS[0]}
    set -e
    if [[ $rc -ne 0 && $rc -ne 3 ]]; then echo "failed: exit $rc"; exit 1; fi
  done
done
