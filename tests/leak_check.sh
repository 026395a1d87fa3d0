#!/bin/sh
# Usage: leak_check.sh VALGRIND AVL FAULTY_TREE_USER
# Runs a session of thousands of inserts, searches and deletes (ending both by
# the exit choice and by end of input) under memcheck; fails on any error or
# any node or heap block still held at exit. Then checks that memcheck does
# see a lost node and a node used after it was given back.
set -eu
valgrind=$1
avl=$2
faulty=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

awk 'BEGIN {
  srand(7)
  for (i = 0; i < 4000; i++) printf "1 %d y\n", int(rand() * 500) - 250
  for (i = 0; i < 3000; i++) printf "%d %d y\n", (i % 3 == 0 ? 3 : 2), int(rand() * 500) - 250
  print "4 y 1 - y"
  for (i = 0; i < 1000; i++) printf "1 %d y\n", i
  print "7"
}' >"$work/session"
# The same session cut short: the tree is still full when the input runs out.
head -c 30000 "$work/session" >"$work/cut"

for input in session:1 cut:0; do
  expected=${input#*:}
  input=${input%:*}
  "$valgrind" --quiet --leak-check=full --show-leak-kinds=all --errors-for-leak-kinds=all \
    --error-exitcode=99 "$avl" <"$work/$input" >"$work/out" 2>"$work/err" || status=$?
  status=${status:-0}
  if [ "$status" -eq 99 ] || [ -s "$work/err" ]; then
    echo "memcheck found a fault in the '$input' session (exit $status):"
    cat "$work/err"
    exit 1
  fi
  if [ "$status" -ne "$expected" ]; then
    echo "the '$input' session ended with status $status, expected $expected"
    exit 1
  fi
  unset status
done
for misuse in leak use-after-release; do
  status=0
  "$valgrind" --quiet --leak-check=full --show-leak-kinds=all --errors-for-leak-kinds=all \
    --error-exitcode=99 "$faulty" "$misuse" >"$work/out" 2>"$work/err" || status=$?
  if [ "$status" -ne 99 ]; then
    echo "memcheck did not see the '$misuse' misuse (exit $status):"
    cat "$work/err"
    exit 1
  fi
done
echo "memcheck: no errors, no blocks held at exit; both misuses seen"
