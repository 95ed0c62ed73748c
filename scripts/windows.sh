#!/usr/bin/env bash
# The Windows build, made and tested on Linux: Debian's MinGW-w64 cross compiler against a Qt for
# Windows (MinGW, 6.4.2), the tests run under Wine.
#   bash scripts/windows.sh build     cross-builds the widget, the stand-in and the tests into
#                                     build-windows/ (or $VETRNIK_WINDOWS_BUILD_DIR)
#   bash scripts/windows.sh test      runs every test executable under Wine in a fresh Wine prefix,
#                                     then tlscheck
#   bash scripts/windows.sh tlscheck  the widget's downloads over TLS through Schannel, against the
#                                     Linux build's stand-in (build/bin/vetrnik-standin)
#   bash scripts/windows.sh package   the portable zip and the NSIS installer (CPack)
#   bash scripts/windows.sh installcheck  installs, starts and uninstalls the installer under Wine
#   bash scripts/windows.sh screenshots [folder]  every window of the Windows build, drawn by Wine's
#                                     own platform on a virtual display (default: screenshots/windows)
# Steps may be given together (build test). The Qt for Windows: $VETRNIK_QT_WINDOWS, a folder
# holding lib/cmake/Qt6/qt.toolchain.cmake or a .tar.xz of one; by default
# ../shared/windows/qt6-win64-6.4.2.tar.xz beside the repository, unpacked into the build folder.
# Needs the Debian packages of scripts/install-deps.sh (g++-mingw-w64-x86-64-posix, wine, wine64,
# xvfb, nsis, openssl, qt6-base-dev-tools for the host tools).
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$PWD
BUILD_DIR=${VETRNIK_WINDOWS_BUILD_DIR:-build-windows}
case "$BUILD_DIR" in /*) ;; *) BUILD_DIR=$ROOT/$BUILD_DIR ;; esac
QT_WANTED=6.4.2
JOBS=${VETRNIK_JOBS:-2}
MINGW_CXX=${MINGW_CXX:-x86_64-w64-mingw32-g++-posix}

elapsed() { awk -v a="$1" -v b="$(date +%s.%N)" 'BEGIN { printf "%.2f", b - a }'; }
say() { echo "windows.sh: $*"; }
die() { echo "windows.sh: $*" >&2; exit 1; }

# The Qt for Windows as a folder; unpacks a tarball into the build folder first (once per tarball).
find_qt() {
  local source=${VETRNIK_QT_WINDOWS:-$ROOT/../shared/windows/qt6-win64-$QT_WANTED.tar.xz}
  local qt
  if [ -d "$source" ]; then
    qt=$(cd "$source" && pwd)
  elif [ -f "$source" ]; then
    qt=$BUILD_DIR/qt/qt6-win64
    local stamp=$BUILD_DIR/qt/unpacked-from
    local id
    id="$(cd "$(dirname "$source")" && pwd)/$(basename "$source") $(stat -c '%s %Y' "$source")"
    if [ ! -f "$stamp" ] || [ "$(cat "$stamp")" != "$id" ]; then
      rm -rf "$BUILD_DIR/qt"
      mkdir -p "$BUILD_DIR/qt.new"
      tar -xJf "$source" -C "$BUILD_DIR/qt.new" || { rm -rf "$BUILD_DIR/qt.new"; die "cannot unpack $source"; }
      [ -d "$BUILD_DIR/qt.new/qt6-win64" ] || { rm -rf "$BUILD_DIR/qt.new"; die "$source holds no qt6-win64 folder"; }
      echo "$id" >"$BUILD_DIR/qt.new/unpacked-from"
      mv "$BUILD_DIR/qt.new" "$BUILD_DIR/qt"
    fi
  else
    die "no Qt for Windows: $source is missing (set VETRNIK_QT_WINDOWS to a Qt $QT_WANTED for MinGW)"
  fi
  local version_file=$qt/lib/cmake/Qt6/Qt6ConfigVersionImpl.cmake
  [ -f "$qt/lib/cmake/Qt6/qt.toolchain.cmake" ] && [ -f "$version_file" ] && [ -f "$qt/bin/Qt6Core.dll" ] ||
    die "$qt is no Qt for Windows (MinGW): lib/cmake/Qt6/qt.toolchain.cmake or bin/Qt6Core.dll missing"
  local version
  version=$(sed -n 's/^set(PACKAGE_VERSION "\(.*\)")$/\1/p' "$version_file")
  [ "$version" = "$QT_WANTED" ] || die "the Qt for Windows in $qt is $version, not $QT_WANTED"
  QT_DIR=$qt
}

# MinGW's runtime DLLs that every executable of the build needs beside it or on WINEPATH.
mingw_runtime() {
  local dll path
  for dll in libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll; do
    path=$("$MINGW_CXX" -print-file-name="$dll")
    if [ ! -f "$path" ]; then path=/usr/x86_64-w64-mingw32/lib/$dll; fi
    [ -f "$path" ] || die "MinGW runtime $dll not found (package g++-mingw-w64-x86-64-posix)"
    echo "$path"
  done
}

# The widget's runtime: the Qt DLLs it links, the plugins and MinGW's runtime, laid out as beside an
# executable. bin/ (the widget and the stand-in) gets a copy, so that the folder runs on Windows as
# it is; the package installs runtime/ beside the executable. The tests find the same files through
# WINEPATH instead (Qt's own folder, whose plugins Qt finds from where Qt6Core.dll lies).
deploy_runtime() {
  local dest=$1
  mkdir -p "$dest"
  local lib
  for lib in Core Gui Widgets Network Concurrent; do cp -u "$QT_DIR/bin/Qt6$lib.dll" "$dest/"; done
  local plugin
  for plugin in platforms imageformats tls styles; do
    mkdir -p "$dest/$plugin"
    cp -u "$QT_DIR/plugins/$plugin/"*.dll "$dest/$plugin/"
  done
  # The Direct2D platform is not used; the minimal one neither.
  rm -f "$dest/platforms/qdirect2d.dll" "$dest/platforms/qminimal.dll"
  mingw_runtime | while read -r dll; do cp -u "$dll" "$dest/"; done
}

step_build() {
  command -v "$MINGW_CXX" >/dev/null || die "$MINGW_CXX not found (run scripts/install-deps.sh)"
  command -v openssl >/dev/null || die "openssl not found (run scripts/install-deps.sh)"
  [ -x /usr/lib/qt6/libexec/moc ] || die "Qt's host tools not found in /usr/lib/qt6 (package qt6-base-dev-tools)"
  find_qt
  say "Qt $QT_WANTED for Windows in $QT_DIR"
  cmake -S . -B "$BUILD_DIR" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$QT_DIR/lib/cmake/Qt6/qt.toolchain.cmake" \
    -DQT_HOST_PATH=/usr \
    -DCMAKE_BUILD_TYPE=Release \
    -DVETRNIK_BUILD_TESTS=ON -DVETRNIK_BUILD_BENCH=OFF -DVETRNIK_BUILD_FUZZ=OFF \
    -DVETRNIK_WINDOWS_RUNTIME_DIR="$BUILD_DIR/runtime"
  cmake --build "$BUILD_DIR" --parallel "$JOBS"
  deploy_runtime "$BUILD_DIR/runtime"
  deploy_runtime "$BUILD_DIR/bin"
  say "built into $BUILD_DIR (widget and stand-in in bin/, the tests beside the build folder's top)"
}

# A fresh Wine prefix in the build folder, made without downloading Mono or Gecko.
make_prefix() {
  export WINEPREFIX=$BUILD_DIR/wine-prefix
  wineserver -k 2>/dev/null || true
  rm -rf "$WINEPREFIX"
  say "making a fresh Wine prefix in $WINEPREFIX"
  wineboot -i >/dev/null 2>&1 || die "wineboot failed for $WINEPREFIX"
  wineserver -w
}

# The tests' own settings as tests/CMakeLists.txt gives them to CTest: the platform plugin (with a
# screen description for some) and one extra variable for test_layout_system_fonts.
# Prints: name, executable, QT_QPA_PLATFORM, extra NAME=VALUE (or -).
list_tests() {
  local exe name platform
  # Qt's project setup puts every executable of a Windows build in the build folder itself.
  for exe in $(find "$BUILD_DIR" -maxdepth 1 -name 'test_*.exe' | sort); do
    name=$(basename "$exe" .exe)
    platform=offscreen
    # The screen descriptions by their Unix paths: Qt splits the platform's options at colons, so
    # a drive letter cannot stand there, and a path from the root is on Wine's drive Z: anyway.
    case "$name" in
      test_screen_ratio) platform="offscreen:configfile=$ROOT/tests/two-screens.json" ;;
      test_small_screen) platform="offscreen:configfile=$ROOT/tests/small-screen.json" ;;
      test_views) platform="offscreen:configfile=$ROOT/tests/large-screen.json" ;;
    esac
    printf '%s\t%s\t%s\t%s\n' "$name" "$exe" "$platform" -
    if [ "$name" = test_layout ]; then
      printf '%s\t%s\t%s\t%s\n' test_layout_system_fonts "$exe" offscreen VETRNIK_SYSTEM_FONTS_ONLY=1
    fi
  done
}

step_test() {
  command -v wine >/dev/null || die "wine not found (run scripts/install-deps.sh)"
  # The tests start through cmd (run_one), whose command line takes no quoted paths here.
  case "$BUILD_DIR" in *" "*) die "the build folder's path has a space: $BUILD_DIR" ;; esac
  compgen -G "$BUILD_DIR/test_*.exe" >/dev/null || die "nothing built in $BUILD_DIR (run: bash scripts/windows.sh build)"
  export WINEDEBUG=-all
  # No Mono, no Gecko: the prefix never asks to download them.
  export WINEDLLOVERRIDES="mscoree=;mshtml="
  # Wine finds the Windows time zone from the Unix one (TZ), as the Linux tests set it. The same
  # variable reaches the Windows processes too, where the C runtime would read "Europe/Prague" as
  # a POSIX rule; each test runs with it removed there (see run_one), and Windows' own zone, the
  # one Wine chose, stands.
  # Wine hands the Unix QT_* variables to Windows programs only renamed (WINE_HOST_QT_*), so the
  # platform plugin is set inside Windows too.
  export TZ=Europe/Prague LANG=C.UTF-8 LC_ALL=C.UTF-8
  make_prefix
  find_qt
  # The offscreen platform on Windows reads fonts from one folder only (Qt's lib/fonts unless
  # QT_QPA_FONTDIR says otherwise), not from the system. Wine's own fonts stand for the system's
  # there, as they do for Wine's Windows programs: a Tahoma of the system's own, as every Windows
  # has, so test_layout_system_fonts lays out with it.
  [ -f /usr/share/wine/fonts/tahoma.ttf ] || die "no Wine fonts in /usr/share/wine/fonts (package fonts-wine)"
  FONT_DIR_W=$(winepath -w /usr/share/wine/fonts)
  local dll dirs=()
  dirs+=("$(winepath -w "$QT_DIR/bin")")
  while read -r dll; do dirs+=("$(winepath -w "$(dirname "$dll")")"); done < <(mingw_runtime)
  WINEPATH=$(IFS=';'; echo "${dirs[*]}")
  export WINEPATH
  local results=$BUILD_DIR/test-results
  rm -rf "$results"
  mkdir -p "$results"
  local passed=0 failed=0 skipped=0 total=0 failed_names=() exit_faults=() start_all
  start_all=$(date +%s.%N)
  local lines
  mapfile -t lines < <(list_tests)
  local count=${#lines[@]}
  local line name exe platform extra
  for line in "${lines[@]}"; do
    IFS=$'\t' read -r name exe platform extra <<<"$line"
    total=$((total + 1))
    run_one "$name" "$exe" "$platform" "$extra" "$results"
    local rc=$RUN_RC secs=$RUN_SECS out=$results/$name.txt
    local outcome
    local ntests nskips
    ntests=$(grep -E '^Totals:' "$out" 2>/dev/null | tail -1 || true)
    nskips=$(sed -n 's/^Totals: [0-9]* passed, [0-9]* failed, \([0-9]*\) skipped.*/\1/p' "$out" 2>/dev/null | tail -1 || true)
    local npass
    npass=$(sed -n 's/^Totals: \([0-9]*\) passed.*/\1/p' "$out" 2>/dev/null | tail -1 || true)
    if [ "$RUN_EXIT_FAULT" = 1 ]; then
      # Every test function passed and the log is complete, but the process then crashed or hung
      # while it ended: a failure all the same (a widget that does so on Windows would too).
      outcome="***Failed, exit fault"
      failed=$((failed + 1))
      failed_names+=("$name")
      exit_faults+=("$name")
    elif [ "$rc" -ne 0 ] || [ -z "$ntests" ]; then
      outcome="***Failed"
      failed=$((failed + 1))
      failed_names+=("$name")
    elif [ "${npass:-0}" -le 2 ] && [ "${nskips:-0}" -gt 0 ]; then
      # Only initTestCase and cleanupTestCase passed: every test function was skipped.
      outcome="Skipped (all functions)"
      skipped=$((skipped + 1))
    else
      outcome="Passed"
      passed=$((passed + 1))
    fi
    printf '%3d/%d Test: %-32s %-19s %6.2f sec  [%s]\n' "$total" "$count" "$name" "$outcome" "$secs" "${ntests:-no Totals line, exit code $rc}"
    if [ "$outcome" != "${outcome#\*\*\*Failed}" ]; then
      { grep -E '^(FAIL!|QFATAL)' "$out" 2>/dev/null || true; } | head -20 | sed 's/^/      /' || true
    fi
  done
  local all
  all=$(elapsed "$start_all")
  wineserver -k 2>/dev/null || true
  echo
  local pct=100
  if [ "$total" -gt 0 ]; then pct=$(( (passed + skipped) * 100 / total )); fi
  echo "$pct% tests passed, $failed tests failed out of $total (under Wine; $skipped skipped whole)"
  echo "Total Test time (real) = $all sec"
  echo "Results per test: $results/<test>.txt"
  if [ "$failed" -gt 0 ]; then
    echo "The following tests FAILED:"
    printf '        %s\n' "${failed_names[@]}"
  fi
  if [ "${#RESTARTED[@]}" -gt 0 ]; then
    echo "Started again because Wine's cmd did not find them at first (${#RESTARTED[@]}):"
    printf '        %s\n' "${RESTARTED[@]}"
  fi
  if [ "${#exit_faults[@]}" -gt 0 ]; then
    echo "Of those, passed every function, then crashed or hung while ending (exit faults, ${#exit_faults[@]}):"
    printf '        %s\n' "${exit_faults[@]}"
  fi
  echo "windows.sh: $passed passed, $failed failed, $skipped skipped, ${#exit_faults[@]} exit faults"
  # The prefix was ended above; the TLS check starts its server again.
  local tls_ok=1
  step_tlscheck || tls_ok=0
  [ "$failed" -eq 0 ] && [ "$tls_ok" = 1 ]
}

# TLS through Schannel with the `certifikaty` setting. Wine's Schannel cannot act as a TLS server,
# so the tests' in-process TLS cases are skipped under Wine; here the Linux build's stand-in
# ($VETRNIK_LINUX_STANDIN, default build/bin/vetrnik-standin) serves TLS on loopback and the Windows
# widget is the client: with the stand-in's CA named in `certifikaty` every download answers 200,
# without it every one fails its handshake. Read from the widget's request log (vetrnik.net).
step_tlscheck() {
  command -v wine >/dev/null || die "wine not found (run scripts/install-deps.sh)"
  [ -f "$BUILD_DIR/bin/vetrnik.exe" ] || die "nothing built in $BUILD_DIR (run: bash scripts/windows.sh build)"
  local standin=${VETRNIK_LINUX_STANDIN:-$ROOT/build/bin/vetrnik-standin}
  [ -x "$standin" ] || die "tlscheck needs the Linux build's stand-in $standin (bash scripts/test.sh builds it)"
  export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree=;mshtml="
  if [ -z "${WINEPREFIX:-}" ] || [ ! -d "$WINEPREFIX" ]; then make_prefix; fi
  local dir=$BUILD_DIR/tlscheck
  rm -rf "$dir"
  mkdir -p "$dir/trusted" "$dir/untrusted"
  "$standin" --http-port 0 --https-port 0 --ca-out "$dir/ca.pem" >"$dir/standin.log" 2>&1 &
  local standin_pid=$! url=""
  for _ in $(seq 1 50); do
    url=$(sed -n 's/^vetrnik-standin: \(https:[^ ]*\).*/\1/p' "$dir/standin.log")
    [ -n "$url" ] && [ -s "$dir/ca.pem" ] && break
    sleep 0.2
  done
  if [ -z "$url" ]; then
    kill "$standin_pid" 2>/dev/null || true
    die "tlscheck: the Linux stand-in did not start (see $dir/standin.log)"
  fi
  local problems=0 case_name ini log line
  for case_name in trusted untrusted; do
    ini=$dir/$case_name/vetrnik.ini
    {
      printf '[servery]\r\n'
      for key in data chmi mapa predpoved; do printf '%s=%s\r\n' "$key" "$url"; done
      if [ "$case_name" = trusted ]; then printf 'certifikaty=%s\r\n' "$(winepath -w "$dir/ca.pem")"; fi
    } >"$ini"
    log=$dir/$case_name/widget.log
    (cd "$BUILD_DIR/bin" && exec timeout --kill-after=5 60 wine cmd /c \
      "set TZ=& set QT_QPA_PLATFORM=offscreen& set QT_FORCE_STDERR_LOGGING=1& set QT_LOGGING_RULES=vetrnik.net.debug=true& vetrnik.exe --settings $(winepath -w "$ini")" \
      >"$log" 2>&1) &
    local widget_pid=$!
    line=""
    for _ in $(seq 1 120); do
      line=$(grep -a -m1 "vetrnik.net: GET $url/realtime.txt -> " "$log" 2>/dev/null | tr -d '\r' || true)
      [ -n "$line" ] && break
      sleep 0.25
    done
    wineserver -k 2>/dev/null || true
    wait "$widget_pid" 2>/dev/null || true
    if [ "$case_name" = trusted ]; then
      if [[ "$line" == *"-> 200,"* ]] && ! grep -aq "SslHandshakeFailedError" "$log"; then
        say "ok: tlscheck, CA in certifikaty: ${line#vetrnik.net: }"
      else
        say "FAILED: tlscheck, CA in certifikaty: ${line:-no request for realtime.txt logged} (see $log)"
        problems=$((problems + 1))
      fi
    else
      if [[ "$line" == *"SslHandshakeFailedError"* ]] && ! grep -aq -- "-> 200," "$log"; then
        say "ok: tlscheck, no CA: ${line#vetrnik.net: }"
      else
        say "FAILED: tlscheck, no CA: ${line:-no request for realtime.txt logged} (see $log)"
        problems=$((problems + 1))
      fi
    fi
  done
  kill "$standin_pid" 2>/dev/null || true
  wait "$standin_pid" 2>/dev/null || true
  [ "$problems" -eq 0 ]
}

# One test executable under Wine, with its Qt Test log in a file (Wine's console is unreliable for
# output). Sets RUN_RC, RUN_SECS and RUN_EXIT_FAULT (1 when the log was complete but the process
# then hung or crashed on its way out: see step_test). A process still there EXIT_GRACE seconds
# after its log ended is ended with the prefix's wineserver.
EXIT_GRACE=${VETRNIK_EXIT_GRACE:-20}
# Wine's cmd now and then does not find a program that is there ("Can't recognize 'test_x.exe ...'
# as an internal or external command": seen once in five whole runs, with the file in place): such a
# test never started, wrote no log and is started again, at most twice, and named in the summary.
RESTARTED=()
run_one() {
  local name=$1 results=$5 attempt
  for attempt in 1 2 3; do
    rm -f "$results/$name.txt"
    run_once "$@"
    if [ -e "$results/$name.txt" ] || ! grep -aq "Can't recognize" "$results/$name.console" 2>/dev/null; then
      return
    fi
    cp "$results/$name.console" "$results/$name.console.$attempt"
    if [ "$attempt" -lt 3 ]; then
      say "$name did not start (Wine's cmd did not find it); starting it again"
      RESTARTED+=("$name")
    fi
  done
}

run_once() {
  local name=$1 exe=$2 platform=$3 extra=$4 results=$5
  local out_w start
  out_w=$(winepath -w "$results/$name.txt")
  local env_args=()
  if [ "$extra" != "-" ]; then env_args+=("$extra"); fi
  start=$(date +%s.%N)
  (cd "$(dirname "$exe")" && exec env "${env_args[@]}" timeout --kill-after=10 "${VETRNIK_TEST_TIMEOUT:-300}" \
    wine cmd /c "set TZ=& set QT_QPA_PLATFORM=$platform& set QT_QPA_FONTDIR=$FONT_DIR_W& $(basename "$exe") -o $out_w,txt" \
    >"$results/$name.console" 2>&1) &
  local pid=$! ended_at="" killed=0
  while kill -0 "$pid" 2>/dev/null; do
    if [ -z "$ended_at" ] && grep -q '^\*\*\*\*\*\*\*\*\* Finished testing of ' "$results/$name.txt" 2>/dev/null; then
      ended_at=$(date +%s)
    fi
    if [ -n "$ended_at" ] && [ $(( $(date +%s) - ended_at )) -ge "$EXIT_GRACE" ]; then
      wineserver -k 2>/dev/null || true
      wineserver -w 2>/dev/null || true # gone before the next test starts a new one
      killed=1
    fi
    sleep 0.5
  done
  set +e
  wait "$pid"
  RUN_RC=$?
  set -e
  RUN_SECS=$(elapsed "$start")
  RUN_EXIT_FAULT=0
  if [ "$killed" = 1 ]; then RUN_RC=124; fi
  if [ "$RUN_RC" -ne 0 ] && grep -q '^\*\*\*\*\*\*\*\*\* Finished testing of ' "$results/$name.txt" 2>/dev/null &&
    grep -Eq '^Totals: [0-9]+ passed, 0 failed' "$results/$name.txt"; then
    RUN_EXIT_FAULT=1
    if [ "$killed" = 1 ]; then echo "hung after its log ended; ended by windows.sh" >>"$results/$name.console"; fi
  fi
}

step_package() {
  [ -f "$BUILD_DIR/CMakeCache.txt" ] || die "nothing built in $BUILD_DIR (run: bash scripts/windows.sh build)"
  command -v makensis >/dev/null || die "makensis not found (package nsis; run scripts/install-deps.sh)"
  (cd "$BUILD_DIR" && cpack -G "ZIP;NSIS")
}

# The installer under Wine, in a fresh prefix of its own: installs silently (/S), checks the files,
# the Start-menu entry and the uninstall entry, asks the installed widget for --version and runs
# its demo (the stand-in program beside it on loopback) on a virtual display for a while, then
# uninstalls silently and checks that nothing it installed is left.
step_installcheck() {
  command -v wine >/dev/null || die "wine not found (run scripts/install-deps.sh)"
  command -v xvfb-run >/dev/null || die "xvfb-run not found (package xvfb)"
  local installer
  installer=$(ls -t "$BUILD_DIR"/vetrnik-*-win64.exe 2>/dev/null | head -1 || true)
  [ -n "$installer" ] || die "no installer in $BUILD_DIR (run: bash scripts/windows.sh package)"
  export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree=;mshtml=" TZ=Europe/Prague LANG=C.UTF-8 LC_ALL=C.UTF-8
  unset WINEPATH
  export WINEPREFIX=$BUILD_DIR/wine-prefix-install
  wineserver -k 2>/dev/null || true
  rm -rf "$WINEPREFIX"
  say "making a fresh Wine prefix in $WINEPREFIX"
  wineboot -i >/dev/null 2>&1 || die "wineboot failed for $WINEPREFIX"
  wineserver -w
  local problems=0
  check() { if eval "$2"; then say "ok: $1"; else say "FAILED: $1"; problems=$((problems + 1)); fi; }

  say "installing $(basename "$installer") silently"
  wine "$(winepath -w "$installer")" /S >/dev/null 2>&1
  wineserver -w
  local dir=$WINEPREFIX/"drive_c/Program Files/Vetrnik"
  local f
  for f in bin/vetrnik.exe bin/vetrnik-standin.exe bin/Qt6Core.dll bin/Qt6Gui.dll bin/Qt6Widgets.dll \
    bin/Qt6Network.dll bin/platforms/qwindows.dll bin/tls/qschannelbackend.dll bin/imageformats/qgif.dll \
    bin/libstdc++-6.dll bin/libgcc_s_seh-1.dll bin/libwinpthread-1.dll Uninstall.exe; do
    check "installed $f" "[ -f \"\$dir/$f\" ]"
  done
  local links
  links=$(find "$WINEPREFIX/drive_c" -path '*Start Menu/Programs/Vetrnik/Vetrnik.lnk' 2>/dev/null | head -1)
  check "Start-menu entry Vetrnik.lnk" "[ -n \"\$links\" ]"
  check "uninstall entry in the registry" \
    "wine reg query 'HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Vetrnik' >/dev/null 2>&1"

  local exe_w version
  exe_w=$(winepath -w "$dir/bin/vetrnik.exe")
  version=$(wine "$exe_w" --version 2>/dev/null | tr -d '\r' || true)
  check "--version answers \"$version\"" "[[ \"\$version\" == *3.0* ]]"

  # The demo on a virtual display: the widget starts its stand-in child and keeps running.
  say "starting the installed widget's demo for 20 s"
  (xvfb-run -a -s "-screen 0 1280x1024x24" wine "$exe_w" --demo >"$BUILD_DIR/installcheck-demo.log" 2>&1 &)
  local running=""
  for _ in $(seq 1 40); do
    sleep 0.5
    running=$(winedbg --command "info process" 2>/dev/null | tr -d '\r' || true)
    if grep -q "vetrnik-standin.exe" <<<"$running" && grep -q "'vetrnik.exe'" <<<"$running"; then break; fi
  done
  check "the widget runs with its demo stand-in" \
    "grep -q \"'vetrnik.exe'\" <<<\"\$running\" && grep -q 'vetrnik-standin.exe' <<<\"\$running\""
  sleep 15
  running=$(winedbg --command "info process" 2>/dev/null | tr -d '\r' || true)
  check "the widget still runs 15 s later" "grep -q \"'vetrnik.exe'\" <<<\"\$running\""
  wineserver -k 2>/dev/null || true
  wineserver -w 2>/dev/null || true

  say "uninstalling silently"
  wine "$(winepath -w "$dir/Uninstall.exe")" /S >/dev/null 2>&1
  wineserver -w
  # The uninstaller runs from a copy in the temporary folder; it has ended once the server has.
  check "installation folder removed" "[ ! -e \"\$dir\" ]"
  links=$(find "$WINEPREFIX/drive_c" -path '*Start Menu/Programs/Vetrnik*' 2>/dev/null | head -1)
  check "Start-menu entries removed" "[ -z \"\$links\" ]"
  check "uninstall entry removed" \
    "! wine reg query 'HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Vetrnik' >/dev/null 2>&1"
  wineserver -k 2>/dev/null || true
  [ "$problems" -eq 0 ] || die "installcheck: $problems checks failed"
  say "installcheck: every check passed"
}

# The screenshot tool of the Windows build under Wine, on Wine's own platform plugin (GDI windows,
# DirectWrite text) on a virtual display, in a prefix of its own.
step_screenshots() {
  local out=$1
  command -v wine >/dev/null || die "wine not found (run scripts/install-deps.sh)"
  command -v xvfb-run >/dev/null || die "xvfb-run not found (package xvfb)"
  [ -f "$BUILD_DIR/bin/vetrnik-screenshots.exe" ] || die "nothing built in $BUILD_DIR (run: bash scripts/windows.sh build)"
  case "$out" in /*) ;; *) out=$ROOT/$out ;; esac
  mkdir -p "$out"
  export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree=;mshtml=" TZ=Europe/Prague LANG=C.UTF-8 LC_ALL=C.UTF-8
  unset WINEPATH
  export WINEPREFIX=$BUILD_DIR/wine-prefix-screenshots
  [ -d "$WINEPREFIX" ] || { wineboot -i >/dev/null 2>&1 || die "wineboot failed for $WINEPREFIX"; wineserver -w; }
  (cd "$BUILD_DIR/bin" && xvfb-run -a -s "-screen 0 1600x1200x24" \
    wine cmd /c "set TZ=& set QT_QPA_PLATFORM=windows& vetrnik-screenshots.exe $(winepath -w "$out")") ||
    die "the screenshot tool failed"
  wineserver -k 2>/dev/null || true
  say "screenshots written to $out"
}

[ $# -gt 0 ] || die "usage: bash scripts/windows.sh build|test|tlscheck|package|installcheck|screenshots [folder] ..."
while [ $# -gt 0 ]; do
  step=$1
  shift
  case "$step" in
    screenshots)
      shot_out=screenshots/windows
      if [ $# -gt 0 ] && [[ "$1" != build && "$1" != test && "$1" != package && "$1" != installcheck && "$1" != tlscheck ]]; then
        shot_out=$1
        shift
      fi
      time_start=$(date +%s); step_screenshots "$shot_out"; say "screenshots took $(( $(date +%s) - time_start )) s" ;;
    build) time_start=$(date +%s); step_build; say "build took $(( $(date +%s) - time_start )) s" ;;
    test) time_start=$(date +%s); step_test; say "test took $(( $(date +%s) - time_start )) s" ;;
    package) time_start=$(date +%s); step_package; say "package took $(( $(date +%s) - time_start )) s" ;;
    installcheck) time_start=$(date +%s); step_installcheck; say "installcheck took $(( $(date +%s) - time_start )) s" ;;
    tlscheck) time_start=$(date +%s); step_tlscheck; say "tlscheck took $(( $(date +%s) - time_start )) s" ;;
    *) die "unknown step $step (build, test, package, installcheck, screenshots, tlscheck)" ;;
  esac
done
