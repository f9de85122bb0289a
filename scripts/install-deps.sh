#!/usr/bin/env bash
# Installs every Debian package the agent needs to build, run and test. Safe to run again.
set -euo pipefail
export DEBIAN_FRONTEND=noninteractive
# firebird3.0-server asks for a SYSDBA password; unanswered, it makes a random one, which nothing here uses.
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
PACKAGES=(
  build-essential cmake pkg-config
  libgtest-dev libgmock-dev googletest
  firebird-dev firebird3.0-server-core firebird3.0-utils
  # The tests start servers of their own from it (never its service, which may not run without systemd)
  firebird3.0-server
  libxml2-dev libarchive-dev liblzma-dev libcurl4-openssl-dev
  nlohmann-json3-dev libfmt-dev libssl-dev
  python3 python3-pyftpdlib python3-openssl p7zip-full faketime tzdata
  clang
  # The Debian package's test: its checks, the units' analysis, the maintainer scripts' tools.
  lintian systemd adduser dpkg-dev
)
missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  $SUDO apt-get update -q
  $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
