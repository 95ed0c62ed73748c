#!/usr/bin/env bash
# Checks the installed layout and the package:
#   bash scripts/check-install.sh [build folder]      (default: build, or $BUILD_DIR)
# Installs into a scratch DESTDIR, validates the desktop entry and the AppStream metainfo, checks
# the theme icons, builds the .deb and reads its dependencies and files, asks the installed
# executable for --help and --version without a display, and runs it for a few seconds on a virtual
# display against the stand-in (its own profile via --settings, requests logged via
# QT_LOGGING_RULES). Needs desktop-file-utils, appstream, xvfb (scripts/install-deps.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${1:-${BUILD_DIR:-build}}
SMOKE_SECONDS=${VETRNIK_SMOKE_SECONDS:-6}

if [ ! -f "$BUILD_DIR/CMakeCache.txt" ]; then
  cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
cmake --build "$BUILD_DIR" --parallel "$(nproc)" --target vetrnik vetrnik-standin vetrnik-screenshots vetrnik-make-icons vetrnik_theme_icons

SCRATCH=$(mktemp -d)
STANDIN_PID=""
cleanup() {
  if [ -n "$STANDIN_PID" ]; then kill "$STANDIN_PID" 2>/dev/null || true; fi
  rm -rf "$SCRATCH"
}
trap cleanup EXIT
fail() { echo "check-install: FAILED: $*" >&2; exit 1; }

# 1. Install into a scratch prefix.
DEST="$SCRATCH/root"
DESTDIR="$DEST" cmake --install "$BUILD_DIR" --prefix /usr >"$SCRATCH/install.log"
BIN="$DEST/usr/bin/vetrnik"
[ -x "$BIN" ] || fail "no executable at /usr/bin/vetrnik"
DESKTOP="$DEST/usr/share/applications/org.example.Vetrnik.desktop"
METAINFO="$DEST/usr/share/metainfo/org.example.Vetrnik.metainfo.xml"
[ -f "$DESKTOP" ] || fail "no desktop entry"
[ -f "$METAINFO" ] || fail "no metainfo"
for size in 16 24 32 48 64 256; do
  icon="$DEST/usr/share/icons/hicolor/${size}x${size}/apps/vetrnik.png"
  [ -f "$icon" ] || fail "no ${size}x${size} icon"
  # The PNG header holds width and height at bytes 16..23.
  dims=$(od -An -tu1 -j16 -N8 "$icon" | awk '{print $3*256+$4 "x" $7*256+$8}')
  [ "$dims" = "${size}x${size}" ] || fail "icon ${size}x${size} is $dims"
done

# 2. Validate what the desktop reads.
desktop-file-validate "$DESKTOP"
appstreamcli validate --no-net --pedantic "$METAINFO" >"$SCRATCH/appstream.log" ||
  { cat "$SCRATCH/appstream.log"; fail "metainfo does not validate"; }
version=$(sed -n 's/^project(Vetrnik VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
grep -q "<release version=\"$version\"" "$METAINFO" || fail "metainfo lacks release $version"
# A screenshot address only where the build names the project's page; never a placeholder address.
if grep -q '^VETRNIK_HOMEPAGE:STRING=.\+' "$BUILD_DIR/CMakeCache.txt"; then
  grep -q "<screenshot" "$METAINFO" || fail "metainfo lacks a screenshot"
fi
! grep -rl "example\.org" "$DEST" || fail "placeholder addresses (example.org) in the installed files"

# 3. The package: real dependencies and the installed files.
(cd "$BUILD_DIR" && cpack -G DEB -B "$SCRATCH/deb" >"$SCRATCH/cpack.log") ||
  { cat "$SCRATCH/cpack.log"; fail "cpack"; }
DEB=$(ls "$SCRATCH"/deb/vetrnik_*.deb)
depends=$(dpkg-deb -f "$DEB" Depends)
echo "Package: $(basename "$DEB")"
echo "Depends: $depends"
for lib in libqt6widgets6 libqt6gui6 libqt6network6 libqt6core6 libstdc++6 libc6; do
  grep -q "$lib" <<<"$depends" || fail "Depends lacks $lib"
done
dpkg-deb -c "$DEB" | awk '{print $6}' | grep -v '/$' | sort >"$SCRATCH/deb-files"
echo "Files:"; sed 's/^/  /' "$SCRATCH/deb-files"
for f in ./usr/bin/vetrnik ./usr/share/applications/org.example.Vetrnik.desktop \
  ./usr/share/metainfo/org.example.Vetrnik.metainfo.xml ./usr/share/icons/hicolor/256x256/apps/vetrnik.png \
  ./usr/share/doc/vetrnik/copyright; do
  grep -qx "$f" "$SCRATCH/deb-files" || fail "package lacks $f"
done

# 4. The command line answers without a display and without starting the widget.
help=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$BIN" --help) || fail "--help exit status"
grep -q "^Usage: vetrnik \[options\]" <<<"$help" || fail "--help text: $help"
grep -q -- "--settings <FILE>" <<<"$help" || fail "--help lacks --settings"
ver=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$BIN" --version) || fail "--version exit status"
grep -q "^Vetrnik $version$" <<<"$ver" || fail "--version text: $ver"
grep -q "^Qt 6\." <<<"$ver" || fail "--version lacks Qt's version: $ver"
if "$BIN" --no-such-option >/dev/null 2>&1; then fail "an unknown option was accepted"; fi
echo "--help and --version: ok ($(echo "$ver" | tr '\n' ' '))"
# Every executable of the project answers --help, in a scratch folder that stays empty.
mkdir -p "$SCRATCH/help"
TOOLS_DIR=$(cd "$BUILD_DIR/bin" && pwd)
for tool in vetrnik-standin vetrnik-screenshots vetrnik-make-icons; do
  (cd "$SCRATCH/help" && env -u DISPLAY -u WAYLAND_DISPLAY "$TOOLS_DIR/$tool" --help) \
    >"$SCRATCH/help.txt" 2>&1 || fail "$tool --help exit status"
  grep -qi "usage" "$SCRATCH/help.txt" || fail "$tool --help text: $(cat "$SCRATCH/help.txt")"
  [ -z "$(ls -A "$SCRATCH/help")" ] || fail "$tool --help wrote files: $(ls -A "$SCRATCH/help")"
done
echo "--help of the tools: ok"

# 5. A short run of the installed widget on a virtual display against the stand-in.
# The stand-in on a free port of its choosing; it prints its address once it listens.
"$BUILD_DIR/bin/vetrnik-standin" --http-port 0 --https-port -1 >"$SCRATCH/standin.log" 2>&1 &
STANDIN_PID=$!
PORT=""
for _ in $(seq 1 100); do
  PORT=$(sed -n 's|^vetrnik-standin: http://127.0.0.1:\([0-9]*\)$|\1|p' "$SCRATCH/standin.log")
  if [ -n "$PORT" ]; then break; fi
  sleep 0.1
done
[ -n "$PORT" ] || { cat "$SCRATCH/standin.log"; fail "the stand-in did not start"; }
PROFILE="$SCRATCH/profile"
mkdir -p "$PROFILE"
printf '[servery]\ndata=http://127.0.0.1:%s\nchmi=http://127.0.0.1:%s\nmapa=http://127.0.0.1:%s\npredpoved=http://127.0.0.1:%s\n' \
  "$PORT" "$PORT" "$PORT" "$PORT" >"$PROFILE/vetrnik.ini"
QT_LOGGING_RULES="vetrnik.net.debug=true" QT_QPA_PLATFORM=xcb HOME="$SCRATCH/home" \
  xvfb-run -a -s "-screen 0 1280x1024x24" bash -c '
    "$1" --settings "$2" 2>"$3" & pid=$!
    sleep "$4"
    if ! kill -0 "$pid" 2>/dev/null; then wait "$pid"; echo "ended early with status $?" >&2; exit 1; fi
    kill "$pid"; wait "$pid" 2>/dev/null || true' \
  _ "$BIN" "$PROFILE/vetrnik.ini" "$SCRATCH/widget.log" "$SMOKE_SECONDS" ||
  { cat "$SCRATCH/widget.log"; fail "the installed widget did not keep running"; }
grep -q "vetrnik.net: GET http://127.0.0.1:$PORT/realtime.txt -> 200" "$SCRATCH/widget.log" ||
  { cat "$SCRATCH/widget.log"; fail "no logged feed request"; }
echo "Smoke run: $(grep -c 'vetrnik.net: GET ' "$SCRATCH/widget.log") requests logged in ${SMOKE_SECONDS} s, e.g."
grep 'vetrnik.net: GET ' "$SCRATCH/widget.log" | head -3 | sed 's/^/  /'
[ -z "$(ls "$DEST/usr/bin" | grep -v '^vetrnik$')" ] || fail "the run wrote files beside the executable"

# 6. The demo of the installed widget: its stand-in from ../libexec/vetrnik, readings shown, and
# nothing left in the user's folders.
mkdir -p "$SCRATCH/demo-home"
QT_LOGGING_RULES="vetrnik.feed.debug=true" QT_QPA_PLATFORM=offscreen HOME="$SCRATCH/demo-home" \
  XDG_CONFIG_HOME="$SCRATCH/demo-home/config" XDG_DATA_HOME="$SCRATCH/demo-home/data" \
  bash -c '"$1" --demo 2>"$2" & pid=$!
    for _ in $(seq 1 100); do grep -q "station 0: shown" "$2" && break; sleep 0.1; done
    kill "$pid"; wait "$pid" 2>/dev/null || true' _ "$BIN" "$SCRATCH/demo.log"
grep -q "station 0: shown" "$SCRATCH/demo.log" || { cat "$SCRATCH/demo.log"; fail "the demo showed no readings"; }
[ -z "$(find "$SCRATCH/demo-home" -type f 2>/dev/null)" ] || fail "the demo wrote into the user's folders: $(find "$SCRATCH/demo-home" -type f)"
echo "Demo: readings shown, the user's folders untouched"
echo "check-install: ok"
