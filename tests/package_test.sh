#!/bin/sh
# Usage: package_test.sh CPACK BUILD_DIR VERSION HARDENED(yes|no) [LINTIAN]
# Builds the Debian package and checks that it holds the program, its manual
# page and its documents under /usr, with the project's version, and that the
# program carries the hardening a distribution builds with; with LINTIAN
# given, the package must pass it without an error or a warning.
set -eu
cpack=$1
build=$2
version=$3
hardened=$4
lintian=${5:-}
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

"$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$out" >"$out/cpack.log" 2>&1 ||
  { cat "$out/cpack.log"; exit 1; }
deb=$(ls "$out"/*.deb)
contents=$(dpkg-deb -c "$deb")
for path in ./usr/bin/avl ./usr/share/man/man1/avl.1.gz ./usr/share/doc/avl/copyright \
  ./usr/share/doc/avl/changelog.gz; do
  echo "$contents" | grep -q " $path\$" || { echo "package lacks $path"; exit 1; }
done
test "$(dpkg-deb -f "$deb" Version)" = "$version" || { echo "package version is not $version"; exit 1; }

# Hardening, read from the binary itself whatever built it: position-independent,
# relocations resolved at start and made read-only (BIND_NOW, RELRO), the stack
# protector, and no libc call left unchecked that glibc's _FORTIFY_SOURCE
# would check (it checks calls whose buffer size the compiler knows, which it
# then links as their __*_chk forms; a binary with none has nothing to check).
dpkg-deb -x "$deb" "$out/root"
program=$out/root/usr/bin/avl
if [ "$hardened" = yes ]; then
  readelf -d "$program" | grep -q "FLAGS_1.*NOW.*PIE" || { echo "avl lacks BIND_NOW or PIE"; exit 1; }
  readelf -lW "$program" | grep -q "GNU_RELRO" || { echo "avl lacks RELRO"; exit 1; }
  readelf -sW --dyn-syms "$program" | grep -q "__stack_chk_fail" ||
    { echo "avl is built without the stack protector"; exit 1; }
  symbols=$(readelf -sW --dyn-syms "$program")
  for call in sprintf vsprintf strcpy stpcpy strcat gets; do
    if echo "$symbols" | grep -q " $call@"; then
      echo "avl calls $call unchecked: built without _FORTIFY_SOURCE?"; exit 1
    fi
  done
  checked=$(echo "$symbols" | grep -o "__[a-z_]*_chk@" | grep -v "__stack_chk" | sort -u | tr -d '@' |
    tr '\n' ' ')
  echo "avl is hardened: PIE, BIND_NOW, RELRO, stack protector; checked calls: ${checked:-none needed}"
fi
if [ -n "$lintian" ]; then
  # Root may run lintian only when it says so.
  if ! "$lintian" --allow-root --fail-on error,warning "$deb" >"$out/lintian.log" 2>&1; then
    echo "lintian finds fault with the package:"
    cat "$out/lintian.log"
    exit 1
  fi
  echo "lintian accepts $(basename "$deb")"
fi
echo "package $(basename "$deb") holds avl, its manual page and its documents"
if [ -z "$lintian" ]; then
  echo "SKIPPED: lintian's verdict, for lintian is not installed"
  exit 77
fi
