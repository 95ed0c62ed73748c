#!/usr/bin/env bash
# Compiles every source of src/ for Windows in syntax-only mode: Debian's MinGW-w64 cross compiler
# (g++-mingw-w64-x86-64-posix) against Qt's own headers, with _WIN32 and so Q_OS_WIN defined the
# way the compiler defines them. No Qt for Windows is needed: the Windows-only paths (the Run key,
# the single-instance name, the taskbar decision ...) are compiled on every change, and a POSIX-only
# call outside a seam fails the run.
#   bash scripts/check-windows-syntax.sh [file ...]      (default: every .cpp under src/)
set -euo pipefail
cd "$(dirname "$0")/.."
CXX=${MINGW_CXX:-x86_64-w64-mingw32-g++-posix}
command -v "$CXX" >/dev/null || { echo "check-windows-syntax: $CXX not found (package g++-mingw-w64-x86-64-posix)" >&2; exit 1; }
QT_INC=${QT_INCLUDE_DIR:-/usr/include/x86_64-linux-gnu/qt6}
version=$(sed -n 's/^project(Vetrnik VERSION \([0-9]*\)\.\([0-9]*\).*/\1 \2/p' CMakeLists.txt)
read -r major minor <<<"$version"

FLAGS=(-std=c++20 -fsyntax-only -Wall -Wextra
  -DVETRNIK_VERSION_MAJOR="$major" -DVETRNIK_VERSION_MINOR="$minor" -DVETRNIK_BUNDLED_TAHOMA=1
  -DQT_NO_CAST_FROM_BYTEARRAY -DQT_NO_URL_CAST_FROM_STRING
  -Isrc -Istandin -I"$QT_INC")
for module in QtCore QtGui QtWidgets QtNetwork QtConcurrent QtHttpServer; do
  FLAGS+=(-I"$QT_INC/$module")
done
# The Linux build's Qt configuration says "Linux" in places that Windows code never reaches; the
# export macros' notes about dllimport are expected with these headers.
FLAGS+=(-Wno-attributes -Wno-ignored-attributes)

if [ $# -gt 0 ]; then files=("$@"); else mapfile -t files < <(find src -name '*.cpp' | sort); fi
log=$(mktemp)
trap 'rm -f "$log"' EXIT
failed=0
export CXX
printf '%s\n' "${files[@]}" | xargs -P "$(nproc)" -I{} bash -c '
  if ! out=$("$CXX" "$@" {} 2>&1); then printf "FAILED %s\n%s\n" {} "$out"; exit 1; fi
  if [ -n "$out" ]; then printf "warnings in %s\n%s\n" {} "$out"; fi' _ "${FLAGS[@]}" >"$log" 2>&1 || failed=1
cat "$log"
if [ "$failed" -ne 0 ]; then
  echo "check-windows-syntax: $(grep -c '^FAILED' "$log") of ${#files[@]} files do not compile for Windows" >&2
  exit 1
fi
echo "check-windows-syntax: ${#files[@]} files compile for Windows (syntax only)"
