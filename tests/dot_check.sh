#!/bin/sh
# Usage: dot_check.sh DOT AVL
# Traces a short session as Graphviz graphs and renders them: dot must accept
# every one, and give one picture per drawing.
set -eu
dot=$1
avl=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

status=0
printf '1 10 y 1 20 y 1 30 y 1 5 y 1 5 y 4 y 2 20 y 2 99 y 3 5 y 1 - y 7\n' |
  "$avl" --trace=dot >/dev/null 2>"$work/steps.dot" || status=$?
test "$status" -eq 1 || { echo "avl --trace=dot exited $status, expected 1"; exit 1; }
graphs=$(grep -c '^digraph ' "$work/steps.dot")
# insert 10, 20, 30 (before and after its rotation), 5, 5 (the same), the
# in-order walk, delete 20 (before and after its repair): ten drawings.
test "$graphs" -eq 10 || { echo "expected 10 graphs, found $graphs"; exit 1; }
(cd "$work" && "$dot" -Tsvg -O steps.dot)
pictures=$(ls "$work"/steps.dot*.svg | wc -l)
test "$pictures" -eq "$graphs" || { echo "dot made $pictures pictures of $graphs graphs"; exit 1; }
echo "dot renders all $graphs graphs of the trace"
