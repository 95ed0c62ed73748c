#!/usr/bin/env bash
# Renders every window of the widget against an in-process stand-in and writes PNG screenshots.
#   bash scripts/screenshots.sh [output folder]     (default: screenshots/)
# Expects a build in $BUILD_DIR (default build/; scripts/run.sh makes one). Without a display the
# windows are real X11 windows on a virtual display (xvfb-run); with QT_QPA_PLATFORM=offscreen they
# are rendered without any display.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-build}
OUT=${1:-screenshots}
TOOL="$BUILD_DIR/bin/vetrnik-screenshots"
if [ ! -x "$TOOL" ]; then
  cmake --build "$BUILD_DIR" --target vetrnik-screenshots
fi
# shellcheck source=scripts/fonts.sh
source scripts/fonts.sh "$BUILD_DIR"
mkdir -p "$OUT"
if [ -n "${DISPLAY:-}" ] || [ "${QT_QPA_PLATFORM:-}" = "offscreen" ]; then
  "$TOOL" "$OUT"
elif command -v xvfb-run >/dev/null 2>&1; then
  QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1600x1200x24" "$TOOL" "$OUT"
else
  QT_QPA_PLATFORM=offscreen "$TOOL" "$OUT"
fi
echo "Screenshots written to $(cd "$OUT" && pwd)"
