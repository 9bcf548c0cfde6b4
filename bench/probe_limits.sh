#!/usr/bin/env bash
# The big cases of the limits, timed through the terminal tool (not part of
# the test run): workspaces of many small documents, long runs of -e steps, a
# script of a megabyte, the longest plan, nested scripts past their limit.
#   bench/probe_limits.sh [TOOL]      (default build/cli/zelvanor-cli)
set -u
tool=$(realpath "${1:-build/cli/zelvanor-cli}")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1

# Seconds a run takes, with its exit status and its first line of errors.
timed() {
  local label=$1
  shift
  local start end rc
  start=$(date +%s.%N)
  "$@" >out 2>err
  rc=$?
  end=$(date +%s.%N)
  printf '%-48s %8.3f s  exit %d  %s\n' "$label" "$(echo "$end - $start" | bc)" "$rc" \
    "$(head -c 100 err | head -n 1)"
}

# A workspace of N matrices of 2 x 2 (about 130 bytes each), written directly
# in the file format.
workspace() {
  python3 - "$1" "$2" <<'PY'
import struct, sys
n, path = int(sys.argv[1]), sys.argv[2]
def short(s):
    b = s.encode()
    return bytes([len(b)]) + b
def ext(x):
    # 1.0 * 2^e as an 80-bit extended value; 0 for zero.
    if x == 0:
        return b'\x05' + bytes(10)
    e = 0
    while (1 << (e + 1)) <= x:
        e += 1
    mant = int(x * (1 << (63 - e)))
    return b'\x05' + struct.pack('<QH', mant, 16383 + e)
out = bytearray()
for k in range(n):
    out += b'TPF0' + short('TMatrix') + short('')
    out += short('Caption') + b'\x06' + short('M%d' % (k + 1))
    for rec, v in (('Massiv.mRow', 2), ('Massiv.nCol', 2), ('Massiv.RPCount', 0)):
        out += short(rec) + b'\x02' + bytes([v])
    out += short('Massiv.mass') + b'\x01' + ext(k + 1) + ext(0) + ext(0) + ext(1) + b'\x00'
    out += b'\x00\x00'
open(path, 'wb').write(out)
PY
}

for n in 1000 10000 10001 100000; do
  workspace "$n" "ws$n.mxs"
  timed "open $n small documents ($(stat -c %s "ws$n.mxs") bytes)" \
    "$tool" -o "ws$n.mxs" --format tsv -s M1
done

for n in 16000 100000; do
  { echo "-e A = ID(1)"; for ((k = 0; k < n; k++)); do echo "-e A /F+"; done; } >"steps$n.txt"
  timed "$n -e steps in a script" "$tool" --script "steps$n.txt" -s A
done
# A script of a megabyte of -e lines that assign.
{ echo "-e A = ID(1)"; while :; do echo "-e A = A+ID(1)"; done; } | head -c 1040000 >mb.txt
sed -i '$d' mb.txt
timed "a 1 MB script of -e lines ($(wc -l <mb.txt) lines)" "$tool" --script mb.txt --format tsv -s A

for n in 32765 32766; do
  { echo "X = ID(1)"; for ((k = 1; k < n; k++)); do echo "/ step"; done; } >"plan$n.txt"
  timed "a plan of $n steps, run" "$tool" --plan "P=plan$n.txt" -c RunPlan --save P
done

# The same script included many times over, as deep as scripts may nest.
printf '%s\n' "$(printf '#%.0s' {1..1000})" "-p 1" >level0.txt
for ((l = 1; l <= 15; l++)); do
  for ((k = 0; k < 8; k++)); do echo "--script level$((l - 1)).txt"; done >"level$l.txt"
done
timed "scripts nested 15 deep, each 8 times" "$tool" --script level15.txt
