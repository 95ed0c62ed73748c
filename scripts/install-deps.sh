#!/usr/bin/env bash
# Installs every Debian package that the build, the tests, the benchmarks and the demo need, and the
# Windows build's (MinGW-w64, Wine to run its tests, NSIS for its installer; scripts/windows.sh).
# Runs as root (CI) or through sudo; safe to run again.
set -euo pipefail
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update
$SUDO apt-get install -y --no-install-recommends \
  build-essential cmake ninja-build pkg-config \
  qt6-base-dev qt6-base-dev-tools qt6-httpserver-dev qt6-image-formats-plugins \
  libqt6svg6 qt6-l10n-tools \
  libgl-dev libbenchmark-dev clang libclang-rt-14-dev \
  openssl libssl-dev ca-certificates fonts-dejavu-core fonts-wine \
  xvfb xauth trayer desktop-file-utils appstream file \
  g++-mingw-w64-x86-64-posix wine wine64 nsis
