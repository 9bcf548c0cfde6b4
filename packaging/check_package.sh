#!/usr/bin/env bash
# Builds the Debian package of the build and checks it as Debian would:
# lintian at the pedantic level fails on any error or warning (the info and
# pedantic tags it still gives are listed, each explained in CMakeLists.txt
# here), mandoc reads the manual pages without a warning, desktop-file-validate
# passes the menu entry without a hint, and the document types install into a
# MIME database.
#   check_package.sh BUILD_DIR WORK_DIR
# Exits 77 (skipped) only where lintian, mandoc or desktop-file-validate is
# missing (scripts/setup installs them where it can).
set -euo pipefail
build=$1 work=$2
rm -rf "$work"
mkdir -p "$work"

# The tools come with the set-up script (scripts/setup); a test never installs
# anything itself.
for tool in lintian desktop-file-validate mandoc; do
  command -v "$tool" >/dev/null ||
    { echo "SKIPPED: $tool is not installed (scripts/setup installs it)"; exit 77; }
done

cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log"; exit 1; }
deb=$(ls "$work"/zelvanor_*.deb)
echo "package: $(basename "$deb")"
fail=0

# lintian: everything it says is shown; an error or a warning fails.
lintian --pedantic --info --display-experimental --fail-on error,warning "$deb" ||
  { echo "lintian: errors or warnings"; fail=1; }

dpkg-deb -x "$deb" "$work/root"
dpkg-deb -f "$deb" Recommends | grep -q 'cups-client' || { echo "no Recommends: cups-client"; fail=1; }

# The manual pages as mandoc reads them (it refused a .TH date of a year).
for page in "$work"/root/usr/share/man/man1/*.1.gz; do
  report=$(mandoc -T lint -W warning "$page" 2>&1) || { echo "mandoc: $report"; fail=1; }
done

# The menu entry: valid, and not even a hint.
entry="$work/root/usr/share/applications/zelvanor.desktop"
report=$(desktop-file-validate "$entry" 2>&1) || true
[ -z "$report" ] || { echo "desktop-file-validate:"; echo "$report"; fail=1; }

# The document types: a MIME database made with them knows the three kinds by
# their names and the workspace by its signature, the other two as kinds of it.
mime="$work/mime"
mkdir -p "$mime/packages"
cp /usr/share/mime/packages/freedesktop.org.xml "$mime/packages/" 2>/dev/null || true
cp "$work/root/usr/share/mime/packages/zelvanor.xml" "$mime/packages/"
if command -v update-mime-database >/dev/null; then
  update-mime-database "$mime" >/dev/null 2>"$work/mime.log" || { cat "$work/mime.log"; echo "update-mime-database refuses the types"; fail=1; }
  for glob in "application/x-zelvanor-matrix:\*.mtx" "application/x-zelvanor-plan:\*.pln" \
              "application/x-zelvanor-workspace:\*.mxs"; do
    grep -q ":$glob\$" "$mime/globs2" || { echo "no glob $glob"; fail=1; }
  done
  grep -q "^application/x-zelvanor-matrix application/x-zelvanor-workspace$" "$mime/subclasses" ||
    { echo "matrix files are not workspaces"; fail=1; }
  grep -aq "application/x-zelvanor-workspace" "$mime/magic" && grep -aq "TPF0" "$mime/magic" ||
    { echo "no signature for workspaces"; fail=1; }
else
  echo "note: update-mime-database missing; the document types were not installed"
fi
exit $fail
