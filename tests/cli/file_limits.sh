#!/usr/bin/env bash
# The tool among files that are not what they seem, and under a file-size
# limit: nothing that is not a regular file is replaced or waited for, a link
# is followed and kept, and a write past `ulimit -f` is an error the run
# reports, with the old file kept and no temporary left.
#   file_limits.sh TOOL
set -u
tool=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
status=0
fail() {
  echo "$1"
  status=1
}
# Every run has a time limit: a run that waits on a pipe fails instead of hanging.
run() { timeout 20 "$tool" "$@" >out 2>err; }

mkfifo pipe.mxs
run --dialog rows=2,cols=2 --new A --save-all pipe.mxs
[[ $? == 1 ]] || fail "save-all onto a pipe: exit status not 1"
[[ -p pipe.mxs ]] || fail "save-all onto a pipe replaced the pipe"
grep -q "^Файл pipe.mxs не сохранен: это не обычный файл" err || fail "pipe: $(cat err)"

mkdir -p real
printf 'old' >real/A.mtx
ln -s real/A.mtx A.mtx
run --dialog rows=2,cols=2 --new A --save A
[[ $? == 0 ]] || fail "save through a link: $(cat err)"
[[ -L A.mtx ]] || fail "save through a link replaced the link"
[[ $(head -c 4 real/A.mtx) == TPF0 ]] || fail "save through a link left the linked file"

# The protocol of a document named after a pipe.
mkfifo P.PTL
run --dialog rows=1,cols=1 --new P -e "P /PP"
[[ $? == 1 ]] || fail "protocol into a pipe: exit status not 1"
grep -q "^Протокол не записан в файл P.PTL: это не обычный файл" err || fail "protocol pipe: $(cat err)"

# Under the file-size limit (blocks of 512 bytes): a 100 x 100 matrix takes
# about 110 KB.
run --dialog rows=2,cols=2 --new B --save-all big.mxs || fail "small save-all: $(cat err)"
cp big.mxs big.before
(ulimit -f 100 && run --dialog rows=100,cols=100,start=random --new C --save-all big.mxs)
rc=$?
[[ $rc == 1 ]] || fail "save-all past the file-size limit: exit status $rc"
[[ $(cat err) == "Stream write error: big.mxs: превышен предельный размер файла." ]] ||
  fail "file-size limit: $(cat err)"
cmp -s big.mxs big.before || fail "save-all past the file-size limit changed the old file"
leftovers=$(find . -name '.*.zvsave')
[[ -z $leftovers ]] || fail "temporaries left: $leftovers"

# A protocol record past the limit is not written at all.
run --dialog rows=1,cols=1 --new Q -e "Q /PP" || fail "first protocol record: $(cat err)"
before=$(stat -c %s Q.PTL)
(ulimit -f 1 && run --dialog rows=20,cols=20 --new Q -e "Q /PP")
rc=$?
[[ $rc == 1 ]] || fail "protocol past the file-size limit: exit status $rc"
grep -q "^Протокол не записан в файл Q.PTL: превышен предельный размер файла" err ||
  fail "protocol limit: $(cat err)"
[[ $(stat -c %s Q.PTL) == "$before" ]] || fail "a cut-off protocol record stayed"
exit $status
