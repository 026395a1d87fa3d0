#!/bin/sh
# Usage: dot_check.sh DOT AVL
# Traces a short session as Graphviz graphs, on standard error and as one
# file per picture, and renders them: dot must accept every one, give one
# picture per drawing, and the files must sort in step order.
set -eu
dot=$1
avl=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

session='1 10 y 1 20 y 1 30 y 1 5 y 1 5 y 4 y 2 20 y 2 99 y 3 5 y 1 - y 7\n'
status=0
printf "$session" | "$avl" --trace=dot --trace-dir="$work/slides" >/dev/null 2>"$work/steps.dot" ||
  status=$?
test "$status" -eq 1 || { echo "avl --trace=dot exited $status, expected 1"; exit 1; }
graphs=$(grep -c '^digraph ' "$work/steps.dot")
# insert 10, 20, 30 (out of balance, after its rotation), 5, 5 (the same),
# the in-order walk, delete 20 (found, out of balance, after its repair),
# delete 99 (its path), the search for 5: thirteen pictures.
test "$graphs" -eq 13 || { echo "expected 13 graphs, found $graphs"; exit 1; }
(cd "$work" && "$dot" -Tsvg -O steps.dot)
pictures=$(ls "$work"/steps.dot*.svg | wc -l)
test "$pictures" -eq "$graphs" || { echo "dot made $pictures pictures of $graphs graphs"; exit 1; }

expected="0000-legend.dot 0001-insert-10.dot 0002-insert-20.dot 0003-insert-30-unbalanced-10.dot
0004-insert-30-rotate_left-10.dot 0005-insert-5.dot 0006-insert-5-unbalanced-10.dot
0007-insert-5-rotate_right-10.dot 0008-inorder-visits.dot 0009-delete-20-found.dot
0010-delete-20-unbalanced-30.dot 0011-delete-20-rotate_right-30.dot 0012-delete-99-path.dot
0013-search-5-path.dot"
files=$(cd "$work/slides" && ls | tr '\n' ' ')
test "$files" = "$(echo $expected) " || { echo "picture files: $files"; exit 1; }
# Each file is the picture of the same step on standard error.
csplit -s -z -f "$work/graph-" "$work/steps.dot" '/^digraph /' '{*}'
i=1
for file in "$work"/slides/[0-9]*[0-9]-[a-z]*.dot; do
  case $file in *-legend.dot) continue ;; esac
  graph=$(printf '%s/graph-%02d' "$work" "$i")
  sed -n '/^digraph /,$p' "$graph" | grep -v '^//' | cmp -s - "$file" ||
    { echo "$(basename "$file") differs from graph $i on standard error"; exit 1; }
  i=$((i + 1))
done
(cd "$work/slides" && "$dot" -Tsvg -O ./*.dot)
test "$(ls "$work"/slides/*.svg | wc -l)" -eq 14 || { echo "dot did not render every file"; exit 1; }

# Files only: no trace on standard error, the same files.
printf "$session" | "$avl" --trace-dir="$work/only" >/dev/null 2>"$work/only.err" || true
test ! -s "$work/only.err" || { echo "--trace-dir alone wrote on standard error"; exit 1; }
test "$(cd "$work/only" && ls | tr '\n' ' ')" = "$files" || { echo "--trace-dir alone: other files"; exit 1; }
echo "dot renders all $graphs graphs of the trace, and the $pictures files in step order"
