#!/usr/bin/env bash
# The protocol of a document named PRN through the terminal tool, with a
# stand-in print spooler first on PATH (never the machine's printer):
# printer.sh TOOL
#  - a spooler that takes the job gets the record as the tool prints it with
#    --format protocol, as plain UTF-8 text, and no file is written;
#  - one that never returns holds the tool for the time limit only: then the
#    record is in PRN.PTL and the tool fails with the fallback's message.
set -u
tool=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/bin" "$work/run"
cd "$work/run"
fail=0
steps=(-e "PRN = ID(2)" -a PRN -c Protocol1 -e "PRN = ID(2)*2")

printf '#!/bin/sh\ncat > "%s/printed"; printf "%%s\\n" "$@" > "%s/args"\n' "$work" "$work" >"$work/bin/lp"
chmod +x "$work/bin/lp"
PATH="$work/bin:$PATH" "$tool" "${steps[@]}" --format protocol -s PRN >"$work/record" 2>"$work/err" ||
  { echo "the tool failed: $(cat "$work/err")"; fail=1; }
cmp -s "$work/printed" "$work/record" || { echo "printed text differs from the record"; fail=1; }
[ "$(cat "$work/args")" = $'-o\ndocument-format=text/plain;charset=utf-8' ] ||
  { echo "spooler arguments: $(cat "$work/args")"; fail=1; }
[ -z "$(ls)" ] || { echo "files written: $(ls)"; fail=1; }

printf '#!/bin/sh\nexec sleep 600\n' >"$work/bin/lp"
PATH="$work/bin:$PATH" timeout 60 "$tool" "${steps[@]}" >/dev/null 2>"$work/err"
rc=$?
[ $rc = 1 ] || { echo "exit status $rc with a spooler that hangs, expected 1"; fail=1; }
expected="Протокол не напечатан: служба печати (lp) недоступна. Запись добавлена в файл PRN.PTL."
[ "$(cat "$work/err")" = "$expected" ] || { echo "message: $(cat "$work/err")"; fail=1; }
cmp -s PRN.PTL "$work/record" || { echo "PRN.PTL does not hold the record"; fail=1; }
exit $fail
