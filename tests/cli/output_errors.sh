#!/usr/bin/env bash
# Output the tool cannot write is an error: standard output on a full device
# and a closed standard output both end with status 1 and a message on
# standard error.
#   output_errors.sh TOOL
set -u
tool=$1
expected="zelvanor-cli: не удалось записать стандартный вывод"
status=0
check() {
  local what=$1 rc=$2 err=$3
  if [[ "$rc" != 1 || "$err" != "$expected" ]]; then
    echo "$what: exit status $rc, standard error: $err"
    status=1
  fi
}
if [[ -w /dev/full ]]; then
  err=$("$tool" -p "ID(3)" 2>&1 >/dev/full); check "full device" $? "$err"
  err=$("$tool" --help 2>&1 >/dev/full); check "help on a full device" $? "$err"
fi
err=$("$tool" -p "ID(3)" 2>&1 >&-); check "closed output" $? "$err"
# A failing step keeps its own status and message; the lost output is added.
err=$("$tool" -p "ID(2)" -p "INV(ID(2)-ID(2))" 2>&1 >/dev/full)
rc=$?
if [[ $rc != 1 || "$err" != *"Вырожденная матрица"* ]]; then
  echo "failing step on a full device: exit status $rc, standard error: $err"
  status=1
fi
exit $status
