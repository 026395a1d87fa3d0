#!/bin/sh
# The README as a CommonMark renderer shows it: every "## " heading written
# outside a code block must come out as a heading, so that no fence left
# open swallows the rest of the page.
# Usage: readme_check.sh CMARK README
set -eu
cmark=$1
readme=$2
written=$(awk '/^```/ { fenced = !fenced; next } !fenced && /^##? / { n++ } END { print n + 0 }' "$readme")
rendered=$("$cmark" "$readme" | grep -c '^<h[12]>' || true)
if [ "$written" -ne "$rendered" ]; then
  echo "README: $written headings written, $rendered rendered (an unclosed code fence?)"
  exit 1
fi
echo "README: $rendered headings, all rendered"
