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

# Hardening: position-independent, relocations resolved at start and made
# read-only (BIND_NOW, RELRO), the stack protector, and the checked libc calls
# compiled in (glibc checks only calls whose buffer size the compiler knows, so
# the flag is checked where it is given).
dpkg-deb -x "$deb" "$out/root"
program=$out/root/usr/bin/avl
if [ "$hardened" = yes ]; then
  readelf -d "$program" | grep -q "FLAGS_1.*NOW.*PIE" || { echo "avl lacks BIND_NOW or PIE"; exit 1; }
  readelf -lW "$program" | grep -q "GNU_RELRO" || { echo "avl lacks RELRO"; exit 1; }
  readelf -sW --dyn-syms "$program" | grep -q "__stack_chk_fail" ||
    { echo "avl is built without the stack protector"; exit 1; }
  grep -q -- "-D_FORTIFY_SOURCE=2" "$build/CMakeFiles/avl_core.dir/flags.make" ||
    { echo "avl is built without _FORTIFY_SOURCE"; exit 1; }
  echo "avl is hardened: PIE, BIND_NOW, RELRO, stack protector, _FORTIFY_SOURCE"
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
