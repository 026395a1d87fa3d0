#!/bin/sh
# Usage: install_test.sh CMAKE BUILD_DIR
# Installs into a scratch prefix and runs the installed program.
set -eu
cmake=$1
build=$2
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT

"$cmake" --install "$build" --prefix "$prefix" >/dev/null
test -x "$prefix/bin/avl" || { echo "bin/avl was not installed"; exit 1; }
test -f "$prefix/share/man/man1/avl.1" || { echo "share/man/man1/avl.1 was not installed"; exit 1; }

status=0
out=$(printf '1 3 y 1 1 y 1 2 y 5 y 7\n' | "$prefix/bin/avl") || status=$?
test "$status" -eq 1 || { echo "installed avl exited $status, expected 1"; exit 1; }
case "$out" in
  *"2 1 3 "*"Program Terminated") echo "installed avl runs" ;;
  *) echo "unexpected output from installed avl:"; echo "$out"; exit 1 ;;
esac
