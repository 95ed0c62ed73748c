# Sourced by run.sh and screenshots.sh. The windows are designed for Tahoma; on Linux, Wine's
# metric-compatible Tahoma (Debian package fonts-wine) is used when it is installed. Its folder is
# not one fontconfig scans, so a small configuration in the build folder adds it.
_build="${1:-build}"
if [ -f /usr/share/wine/fonts/tahoma.ttf ]; then
  mkdir -p "$_build"
  cat > "$_build/fonts.conf" <<'XML'
<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "fonts.dtd">
<fontconfig>
  <include ignore_missing="yes">/etc/fonts/fonts.conf</include>
  <dir>/usr/share/wine/fonts</dir>
</fontconfig>
XML
  FONTCONFIG_FILE="$(cd "$_build" && pwd)/fonts.conf"
  export FONTCONFIG_FILE
fi
unset _build
