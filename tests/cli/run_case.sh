#!/usr/bin/env bash
# Runs the terminal tool on one case of data/ and compares what it prints.
#   run_case.sh TOOL DATA_DIR CASE
# CASE.args holds the arguments, one a line; CASE.out and CASE.err the expected
# standard output and standard error (empty when absent, so a stray line on
# either stream fails the case); CASE.rc the expected exit status (0 when
# absent). The tool runs in DATA_DIR, so cases name their table files plainly.
set -u
tool=$1
dir=$2
name=$3
mapfile -t args <"$dir/$name.args"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
(cd "$dir" && "$tool" "${args[@]}" >"$work/out" 2>"$work/err")
rc=$?
expected_rc=0
[[ -f "$dir/$name.rc" ]] && expected_rc=$(<"$dir/$name.rc")
status=0
if [[ "$rc" != "$expected_rc" ]]; then
  echo "exit status $rc, expected $expected_rc"
  status=1
fi
for stream in out err; do
  expected=/dev/null
  [[ -f "$dir/$name.$stream" ]] && expected="$dir/$name.$stream"
  if ! diff -u "$expected" "$work/$stream"; then
    echo "standard $stream differs"
    status=1
  fi
done
if [[ $status != 0 ]]; then
  echo "--- stderr:"
  cat "$work/err"
fi
exit $status
