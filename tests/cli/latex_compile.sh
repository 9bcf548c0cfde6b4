#!/usr/bin/env bash
# Compiles the LaTeX the terminal tool exports with a real LaTeX engine: a
# worked exercise (--history) of each lesson of examples/, and matrices with a
# right-hand part, a simplex tableau and fractions (-s, -p) inside a document.
#   latex_compile.sh TOOL EXAMPLES_DIR DATA_DIR
# Skipped (exit 77, with the reason) where pdflatex or its Russian support
# (texlive-latex-base, texlive-latex-recommended, texlive-lang-cyrillic, which
# scripts/setup installs) is missing.
set -u
tool=$1
examples=$2
data=$3
if ! command -v pdflatex >/dev/null; then
  echo "SKIPPED: pdflatex is not installed (scripts/setup installs texlive-latex-base)"
  exit 77
fi
for file in amsmath.sty t2aenc.def russianb.ldf; do
  if [[ -z "$(kpsewhich "$file")" ]]; then
    echo "SKIPPED: $file is missing (texlive-latex-recommended, texlive-lang-cyrillic)"
    exit 77
  fi
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export TEXMFVAR="$work/texmf-var"  # fonts made on the way stay in the temporary folder
status=0
compile() {
  local name=$1
  if ! (cd "$work" && pdflatex -interaction=nonstopmode -halt-on-error "$name.tex" >"$name.log" 2>&1); then
    echo "$name.tex does not compile:"
    grep -A5 '^!' "$work/$name.log" | head -20
    status=1
  elif [[ ! -s "$work/$name.pdf" ]]; then
    echo "$name.tex gave no PDF"
    status=1
  fi
}
for lesson in "$examples"/*/lesson.txt; do
  name=$(basename "$(dirname "$lesson")")
  (cd "$(dirname "$lesson")" && "$tool" --script lesson.txt --format latex --history) \
    | sed -n '/^\\documentclass/,$p' >"$work/$name.tex"
  compile "$name"
done
# Fragments of -s and -p inside a document of the tool's own preamble.
{
  (cd "$data" && "$tool" -m A=gauss3.txt --format latex --history) | sed -n '/^\\documentclass/,/^\\begin{document}/p'
  (cd "$data" && "$tool" -m W=export_rhs.txt --dialog rows=2,cols=2,rhs=1 --new A -e "A = W" \
     -m P=export_simplex.txt --dialog rows=2,cols=3,rhs=1,simplex --new S -e "S = P" \
     --format latex -s A -s S -p "INV(ID(2)*3)" -p "MATRIX(I+J, 3, 12)")
  echo '\end{document}'
} >"$work/fragments.tex" 2>"$work/fragments.err"
# The fragments must all be there: an export that failed would leave a
# document that compiles empty.
for part in '\\frac{1}{3}' 'rr|c|r' '\\hline' '\\begin{bmatrix}' 'rrrrrrrrrrrr'; do
  if ! grep -q "$part" "$work/fragments.tex"; then
    echo "fragments.tex lacks $part:"
    cat "$work/fragments.err"
    status=1
  fi
done
compile fragments
exit $status
