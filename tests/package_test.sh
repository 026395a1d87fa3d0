#!/bin/sh
# Usage: package_test.sh CPACK BUILD_DIR VERSION
# Builds the Debian package and checks that it holds the program and its
# manual page under /usr, with the project's version.
set -eu
cpack=$1
build=$2
version=$3
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

"$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$out" >/dev/null
deb=$(ls "$out"/*.deb)
contents=$(dpkg-deb -c "$deb")
for path in ./usr/bin/avl ./usr/share/man/man1/avl.1; do
  echo "$contents" | grep -q " $path\$" || { echo "package lacks $path"; exit 1; }
done
test "$(dpkg-deb -f "$deb" Version)" = "$version" || { echo "package version is not $version"; exit 1; }
echo "package $(basename "$deb") holds avl and its manual page"
