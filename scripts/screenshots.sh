#!/usr/bin/env bash
# Renders every window of the widget against an in-process stand-in and writes PNG screenshots.
#   bash scripts/screenshots.sh [output folder]     (default: screenshots/)
# writes one set as designed, one at a scale factor of 2 (2x/) and one under a dark palette (dark/).
# Expects a build in $BUILD_DIR (default build/; scripts/run.sh makes one). Without a display the
# windows are real X11 windows on a virtual display (xvfb-run); with QT_QPA_PLATFORM=offscreen they
# are rendered without any display.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-build}
OUT=${1:-screenshots}
TOOL="$BUILD_DIR/bin/vetrnik-screenshots"
# The demo's picture runs the stand-in program beside the tool, as `vetrnik --demo` does.
if [ ! -x "$TOOL" ] || [ ! -x "$BUILD_DIR/bin/vetrnik-standin" ]; then
  cmake --build "$BUILD_DIR" --target vetrnik-screenshots vetrnik-standin
fi
# shellcheck source=scripts/fonts.sh
source scripts/fonts.sh "$BUILD_DIR"
mkdir -p "$OUT"
shoot() {
  if [ -n "${DISPLAY:-}" ] || [ "${QT_QPA_PLATFORM:-}" = "offscreen" ]; then
    "$TOOL" "$@"
  elif command -v xvfb-run >/dev/null 2>&1; then
    QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1600x1200x24" "$TOOL" "$@"
  else
    QT_QPA_PLATFORM=offscreen "$TOOL" "$@"
  fi
}
shoot "$OUT"
# The same windows at a scale factor of 2 and under a dark system palette.
mkdir -p "$OUT/2x" "$OUT/dark"
QT_SCALE_FACTOR=2 shoot "$OUT/2x"
shoot --dark-palette "$OUT/dark"
# The widget on a desktop with a notification area: the temperature in the tray icon and a new
# warning's notification, on a virtual display with a tray panel (trayer), at 1x on a light panel
# and at 2x on a dark one. Skipped where there is no virtual display or no trayer.
if command -v xvfb-run >/dev/null 2>&1 && command -v trayer >/dev/null 2>&1; then
  for shot in "tray-notification 1 0xf0f0f0 24" "tray-notification-2x 2 0x202225 48"; do
    read -r name scale tint height <<<"$shot"
    QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR=$scale xvfb-run -a -s "-screen 0 $((640 * scale))x$((400 * scale))x24" \
      bash -c 'trayer --edge bottom --align right --widthtype percent --width 100 --height "$1" --tint "$2" \
                 --transparent true --alpha 0 --SetDockType true & sleep 1.5
               "$3" --tray-desktop "$4" "$5"; rc=$?; kill %1 2>/dev/null; exit $rc' \
      _ "$height" "$tint" "$TOOL" "$name" "$OUT" || echo "no notification screenshot ($name)"
  done
fi
echo "Screenshots written to $(cd "$OUT" && pwd) (and its folders 2x and dark)"
