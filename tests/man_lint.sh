#!/bin/sh
# Usage: man_lint.sh GROFF PAGE
# Renders the manual page with every groff warning on; any warning fails.
set -eu
warnings=$("$1" -man -Tutf8 -ww -z "$2" 2>&1)
if [ -n "$warnings" ]; then
  echo "$warnings"
  exit 1
fi
echo "manual page renders without warnings"
