#!/usr/bin/env bash
# Prints every #include "folder/…" in src/ that points upwards or sideways, and fails when there is one.
# The floors, from the ground up (a file may include its own folder and any floor below its own):
#   0 core
#   1 net observations forecast warnings views      (logic)
#   2 widgets                                       (the shared widget kit)
#   3 warnings/ui views/ui                          (windows)
#   4 app, app/ui                                   (the application, one folder in two)
# Usage: check-layering.sh [src-folder]
set -euo pipefail
src=${1:-"$(dirname "$0")/../src"}
cd "$src"

floor() {
  case "$1" in
    core) echo 0 ;;
    net | observations | forecast | warnings | views) echo 1 ;;
    widgets) echo 2 ;;
    warnings/ui | views/ui) echo 3 ;;
    app | app/ui) echo 4 ;;
    *) echo "" ;;
  esac
}
# app and app/ui are one folder in two parts.
group() {
  case "$1" in
    app | app/ui) echo app ;;
    *) echo "$1" ;;
  esac
}

bad=0
while IFS= read -r file; do
  from_dir=$(dirname "$file")
  from_floor=$(floor "$from_dir")
  if [ -z "$from_floor" ]; then
    echo "$file: folder $from_dir has no floor in scripts/check-layering.sh"
    bad=1
    continue
  fi
  while IFS= read -r line; do
    target=$(sed -E 's/^[0-9]+:#include "([^"]+)".*/\1/' <<<"$line")
    case "$target" in */*) ;; *) continue ;; esac # same folder
    to_dir=$(dirname "$target")
    to_floor=$(floor "$to_dir")
    if [ -z "$to_floor" ]; then
      echo "$file:${line%%:*}: includes $target from a folder with no floor"
      bad=1
    elif [ "$(group "$to_dir")" = "$(group "$from_dir")" ]; then
      continue
    elif [ "$to_floor" -ge "$from_floor" ]; then
      echo "$file:${line%%:*}: $from_dir (floor $from_floor) includes $target (floor $to_floor)"
      bad=1
    fi
  done < <(grep -nE '^[[:space:]]*#[[:space:]]*include[[:space:]]+"' "$file" | sed -E 's/^([0-9]+):[[:space:]]*#[[:space:]]*include[[:space:]]+/\1:#include /' || true)
done < <(find . -name '*.h' -o -name '*.cpp' | sed 's#^\./##' | grep / | sort)

exit $bad
