#!/usr/bin/env bash
# Installs the build into a folder and checks that every part is in place:
# check_install.sh BUILD_DIR DEST_DIR WITH_DESKTOP_PROGRAM(0|1)
set -euo pipefail
build=$1 dest=$2 desktop=$3
rm -rf "$dest"
cmake --install "$build" --prefix "$dest" >/dev/null
fail=0
need() { [ -s "$dest/$1" ] || { echo "missing: $1"; fail=1; }; }
need bin/zelvanor-cli
need share/man/man1/zelvanor-cli.1.gz
if [ "$desktop" = 1 ]; then
  need bin/zelvanor
  need share/applications/zelvanor.desktop
  need share/icons/hicolor/scalable/apps/zelvanor.svg
  for size in 16 24 32 48 64 128 256; do need "share/icons/hicolor/${size}x${size}/apps/zelvanor.png"; done
  grep -q '^Exec=zelvanor$' "$dest/share/applications/zelvanor.desktop" || { echo "bad Exec"; fail=1; }
  grep -q '^Icon=zelvanor$' "$dest/share/applications/zelvanor.desktop" || { echo "bad Icon"; fail=1; }
fi
# The installed tool runs, and its manual page carries its help.
help=$("$dest/bin/zelvanor-cli" --help) || { echo "installed tool fails"; fail=1; }
grep -q -- '--script' <<<"$help" || { echo "installed tool's help lacks its options"; fail=1; }
page=$(gzip -dc "$dest/share/man/man1/zelvanor-cli.1.gz")
grep -q '^\.TH ZELVANOR-CLI 1' <<<"$page" || { echo "bad manual page"; fail=1; }
grep -q -- '--script' <<<"$page" || { echo "manual page lacks the options"; fail=1; }
exit $fail
