#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer in a build folder of its own
# and runs the whole test suite on it: a use after free, a leak of ours or undefined behaviour fails
# the test that met it. SANITIZE_CXX chooses the compiler (g++ or clang++), SANITIZE_BUILD_DIR the
# folder (build-asan for g++, build-asan-clang for clang++: a folder keeps the compiler it was first
# configured with), SANITIZE_JOBS the parallel builds and tests; extra arguments go to ctest
# (-R <regex> to run a few tests). Run scripts/install-deps.sh once before.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
jobs="${SANITIZE_JOBS:-$(nproc)}"
case "${SANITIZE_CXX:-g++}" in
  clang++) compilers=(-DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++) folder=build-asan-clang ;;
  g++) compilers=(-DCMAKE_C_COMPILER=gcc -DCMAKE_CXX_COMPILER=g++) folder=build-asan ;;
  *) echo "SANITIZE_CXX: g++ ou clang++" >&2; exit 2 ;;
esac
build="${SANITIZE_BUILD_DIR:-$root/$folder}"
launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
started=$SECONDS
# The fuzz target has sanitizers of its own; the hardening flags would only slow the instrumented code.
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTESSARAN_WERROR=ON -DTESSARAN_FUZZ=OFF \
  -DTESSARAN_HARDENING=OFF -DTESSARAN_SANITIZE=ON "${compilers[@]}" "${launcher[@]}"
cmake --build "$build" -j "$jobs"
echo "sanitized build: $((SECONDS - started)) s"

# The same options the build folder gives every test (sanitize_environment.cmake), set here too so
# that a test run by hand from this shell has them. Each option's reason is in docs/development.md.
supp="$root/tests/sanitize"
export ASAN_OPTIONS="detect_leaks=1:halt_on_error=1:verify_asan_link_order=0:detect_stack_use_after_return=0"
export LSAN_OPTIONS="suppressions=$supp/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export TZ=America/Sao_Paulo
cd "$build"
started=$SECONDS
# debian_package builds the package from a clean copy with Debian's own tools and flags, without
# sanitizers: it would test nothing this build adds, and take most of the run.
status=0
ctest --output-on-failure -j "$jobs" --timeout 1800 -E '^debian_package$' "$@" || status=$?
echo "sanitized test suite: $((SECONDS - started)) s"
exit "$status"
