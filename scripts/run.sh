#!/usr/bin/env bash
# Builds the widget and runs it against the bundled stand-in servers (no internet needed).
#   bash scripts/run.sh
# Installs the Debian packages first (scripts/install-deps.sh) unless VETRNIK_SKIP_INSTALL=1.
# The stand-in listens on 127.0.0.1:18080 (HTTP) and 18443 (TLS), the widget's default hosts.
# Without a display, the widget is started on a virtual display (xvfb-run) for a short check and
# screenshots of every window are written to screenshots/.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ "${VETRNIK_SKIP_INSTALL:-0}" != "1" ]; then
  bash scripts/install-deps.sh
fi
BUILD_DIR=${BUILD_DIR:-build}
HTTP_PORT=${VETRNIK_HTTP_PORT:-18080}
HTTPS_PORT=${VETRNIK_HTTPS_PORT:-18443}
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$BUILD_DIR" --parallel "$(nproc)" --target vetrnik vetrnik-standin vetrnik-screenshots
# shellcheck source=scripts/fonts.sh
source scripts/fonts.sh "$BUILD_DIR"

STANDIN_PID=""
WIDGET_PID=""
cleanup() {
  if [ -n "$WIDGET_PID" ]; then kill "$WIDGET_PID" 2>/dev/null || true; fi
  if [ -n "$STANDIN_PID" ]; then kill "$STANDIN_PID" 2>/dev/null || true; fi
}
trap cleanup EXIT

"$BUILD_DIR/bin/vetrnik-standin" --http-port "$HTTP_PORT" --https-port "$HTTPS_PORT" &
STANDIN_PID=$!
# Wait until the stand-in answers (bounded).
for _ in $(seq 1 50); do
  if (exec 3<>"/dev/tcp/127.0.0.1/$HTTP_PORT") 2>/dev/null; then break; fi
  sleep 0.1
done

if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  echo "Starting the widget; close its main window to end it."
  "$BUILD_DIR/bin/vetrnik" &
  WIDGET_PID=$!
  wait "$WIDGET_PID" || true
  WIDGET_PID=""
else
  echo "No display: starting the widget on a virtual display for a short check."
  CHECK_SECONDS=${VETRNIK_CHECK_SECONDS:-8}
  QT_QPA_PLATFORM=xcb timeout --signal=TERM "$CHECK_SECONDS" \
    xvfb-run -a -s "-screen 0 1280x1024x24" "$BUILD_DIR/bin/vetrnik" && rc=0 || rc=$?
  if [ "$rc" -ne 124 ] && [ "$rc" -ne 0 ]; then
    echo "The widget ended with status $rc during the check." >&2
    exit "$rc"
  fi
  echo "The widget ran for ${CHECK_SECONDS} s against the stand-in."
  bash scripts/screenshots.sh screenshots
fi
