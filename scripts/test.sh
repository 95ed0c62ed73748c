#!/usr/bin/env bash
# Installs what the build needs, builds everything, runs every test with CTest, checks the install
# and the Windows syntax; then builds the whole tree again with AddressSanitizer and UndefinedBehaviorSanitizer and runs every test under
# them (VETRNIK_SKIP_SANITIZE=1 skips that second round); then the Windows round: the widget, the
# stand-in and the tests cross-built for Windows and every test run under Wine (scripts/windows.sh
# build test; VETRNIK_SKIP_WINDOWS=1 skips it). Arguments go to both ctest runs.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ "${VETRNIK_SKIP_INSTALL:-0}" != "1" ]; then
  bash scripts/install-deps.sh
fi
BUILD_DIR=${BUILD_DIR:-build}
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$BUILD_DIR" --parallel "$(nproc)"
(cd "$BUILD_DIR" && ctest --output-on-failure --parallel "$(nproc)" "$@")
# The installed layout, the package, the command line and a short run of the installed widget.
bash scripts/check-install.sh "$BUILD_DIR"
# Every source compiled for Windows (syntax only), so the Windows-only paths are checked too.
bash scripts/check-windows-syntax.sh

if [ "${VETRNIK_SKIP_SANITIZE:-0}" != "1" ]; then
  SAN_DIR=${SANITIZE_BUILD_DIR:-build-sanitize}
  cmake -S . -B "$SAN_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVETRNIK_SANITIZE=ON \
    -DVETRNIK_BUILD_BENCH=OFF
  cmake --build "$SAN_DIR" --parallel "$(nproc)"
  # Leaks inside Qt's and fontconfig's one-time caches are not ours; memory errors and undefined
  # behaviour are.
  export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
  (cd "$SAN_DIR" && ctest --output-on-failure --parallel "$(nproc)" --timeout 600 "$@")
fi

if [ "${VETRNIK_SKIP_WINDOWS:-0}" != "1" ]; then
  bash scripts/windows.sh build test
fi
