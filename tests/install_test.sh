#!/bin/sh
# Usage: install_test.sh CMAKE BUILD_DIR
# Installs into a scratch prefix, looks the manual page up, and runs the
# installed program.
set -eu
cmake=$1
build=$2
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT

"$cmake" --install "$build" --prefix "$prefix" >/dev/null
test -x "$prefix/bin/avl" || { echo "bin/avl was not installed"; exit 1; }
test -f "$prefix/share/man/man1/avl.1.gz" || { echo "share/man/man1/avl.1.gz was not installed"; exit 1; }
# man finds the page under the prefix, where man is at hand.
if command -v man >/dev/null 2>&1; then
  page=$(MANPATH="$prefix/share/man" man -w avl) || { echo "man does not find avl"; exit 1; }
  test "$page" = "$prefix/share/man/man1/avl.1.gz" || { echo "man found $page instead"; exit 1; }
fi

status=0
out=$(printf '1 3 y 1 1 y 1 2 y 5 y 7\n' | "$prefix/bin/avl") || status=$?
test "$status" -eq 1 || { echo "installed avl exited $status, expected 1"; exit 1; }
case "$out" in
  *"2 1 3 "*"Program Terminated") echo "installed avl runs" ;;
  *) echo "unexpected output from installed avl:"; echo "$out"; exit 1 ;;
esac
