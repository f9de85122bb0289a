#!/usr/bin/env bash
# Installs what is needed, builds everything and runs the whole test suite. The sources are built
# twice, with g++ and with clang++, warnings as errors for both; the suite runs once, on the g++
# build (the clang++ one only has to compile clean). BUILD_DIR and CLANG_BUILD_DIR choose the build
# folders; TESSARAN_CLANG=0 skips the clang++ build.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/scripts/install-deps.sh"
build="${BUILD_DIR:-$root/build}"
clang_build="${CLANG_BUILD_DIR:-$root/build-clang}"
jobs="$(nproc)"
launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
started=$SECONDS
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTESSARAN_WERROR=ON -DTESSARAN_FUZZ=ON "${launcher[@]}"
cmake --build "$build" -j "$jobs"
echo "g++ build: $((SECONDS - started)) s"
if [ "${TESSARAN_CLANG:-1}" != 0 ]; then
  started=$SECONDS
  # The fuzz target is clang-built already by the g++ build; once is enough.
  cmake -S "$root" -B "$clang_build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTESSARAN_WERROR=ON -DTESSARAN_FUZZ=OFF \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ "${launcher[@]}"
  cmake --build "$clang_build" -j "$jobs"
  echo "clang++ build: $((SECONDS - started)) s"
fi
export TZ=America/Sao_Paulo
cd "$build"
started=$SECONDS
ctest --output-on-failure -j "$jobs" --timeout 900
echo "test suite: $((SECONDS - started)) s"
