#!/usr/bin/env bash
# Installs the build into a folder and checks that every part is in place:
# check_install.sh BUILD_DIR DEST_DIR WITH_DESKTOP_PROGRAM(0|1)
set -euo pipefail
build=$1 dest=$2 desktop=$3
rm -rf "$dest"
cmake --install "$build" --prefix "$dest" >/dev/null
fail=0
need() { [ -s "$dest/$1" ] || { echo "missing: $1"; fail=1; }; }
# gzip -9n: no file name and no time stamp in the header (bytes 3 to 7 zero).
reproducible_gzip() {
  [ "$(od -An -tx1 -j3 -N5 "$dest/$1" | tr -d ' \n')" = 0000000000 ] ||
    { echo "name or time stamp in $1"; fail=1; }
}
# The manual page carries the program's help as it prints it, line for line
# (so its columns are the help's), under a .TH with a full date.
page_has_help() {
  local program=$1 page
  page=$(gzip -dc "$dest/share/man/man1/$program.1.gz")
  grep -Eq "^\.TH ${program^^} 1 \"[0-9]{4}-[0-9]{2}-[0-9]{2}\" " <<<"$page" ||
    { echo "bad .TH in $program.1"; fail=1; }
  diff <("$dest/bin/$program" --help) \
       <(sed -n '/^\.nf$/,/^\.fi$/p' <<<"$page" | sed '1d;$d' | sed 's/^\\&//; s/\\e/\\/g') >/dev/null ||
    { echo "$program.1 does not carry the help as $program prints it"; fail=1; }
  reproducible_gzip "share/man/man1/$program.1.gz"
}
need bin/zelvanor-cli
need share/man/man1/zelvanor-cli.1.gz
need share/doc/zelvanor/copyright
need share/doc/zelvanor/changelog.Debian.gz
reproducible_gzip share/doc/zelvanor/changelog.Debian.gz
if [ "$desktop" = 1 ]; then
  need bin/zelvanor
  need share/man/man1/zelvanor.1.gz
  need share/applications/zelvanor.desktop
  need share/mime/packages/zelvanor.xml
  need share/icons/hicolor/scalable/apps/zelvanor.svg
  for size in 16 24 32 48 64 128 256; do need "share/icons/hicolor/${size}x${size}/apps/zelvanor.png"; done
  grep -q '^Exec=zelvanor %F$' "$dest/share/applications/zelvanor.desktop" || { echo "bad Exec"; fail=1; }
  grep -q '^Icon=zelvanor$' "$dest/share/applications/zelvanor.desktop" || { echo "bad Icon"; fail=1; }
  page_has_help zelvanor
fi
# The installed tool runs, and its manual page carries its help.
help=$("$dest/bin/zelvanor-cli" --help) || { echo "installed tool fails"; fail=1; }
grep -q -- '--script' <<<"$help" || { echo "installed tool's help lacks its options"; fail=1; }
page_has_help zelvanor-cli
exit $fail
