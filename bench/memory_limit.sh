#!/bin/sh
# Usage: memory_limit.sh AVL [OTHER_AVL]
# How many of 10^6 random inserts each program stores under address-space
# limits (ulimit -v 30000 and 15000) and data-size limits (ulimit -d 20000
# and 10000): every refused insert writes "Memory can't be allocated" and the
# dialogue goes on.
# With OTHER_AVL (say, a build of commit 583a229), also the ratio of the two.
set -eu
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
python3 - "$work/inserts" <<'PY'
import random, sys
rng = random.Random(5)
with open(sys.argv[1], "w") as f:
    f.write("".join(f"1 {rng.randint(-2**31, 2**31 - 1)} y " for _ in range(10**6)) + "7\n")
PY
stored() {  # program, ulimit option, limit
  refused=$(sh -c "ulimit $2 $3; exec \"$1\" < \"$work/inserts\"" | grep -c "Memory can't" || true)
  echo $((1000000 - refused))
}
for limit in "-v 30000" "-d 20000" "-v 15000" "-d 10000"; do
  mine=$(stored "$1" $limit)
  if [ $# -ge 2 ]; then
    theirs=$(stored "$2" $limit)
    echo "ulimit $limit: $mine stored, against $theirs ($(awk "BEGIN { printf \"%.2f\", $mine / $theirs }"))"
  else
    echo "ulimit $limit: $mine stored"
  fi
done
