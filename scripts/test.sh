#!/usr/bin/env bash
# Installs what the build needs, builds everything and runs every test with CTest.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ "${VETRNIK_SKIP_INSTALL:-0}" != "1" ]; then
  bash scripts/install-deps.sh
fi
BUILD_DIR=${BUILD_DIR:-build}
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$BUILD_DIR" --parallel "$(nproc)"
cd "$BUILD_DIR"
ctest --output-on-failure --parallel "$(nproc)" "$@"
