#!/usr/bin/env python3
"""Checks --drill on the program's own records over many seeds: every drill
of 20 operations or more meets all four rotation cases, a deletion that takes
its successor's value, an equal value inserted and a traversal; the same
seed gives the same run; the seed is said; every other option works on it.
Usage: drill_check.py AVL_BINARY"""
import json
import subprocess
import sys


class Fault(Exception):
    pass


def check(condition, what):
    if not condition:
        raise Fault(what)


def run(avl, args):
    return subprocess.run([avl] + args, capture_output=True, timeout=60, stdin=subprocess.DEVNULL)


def met(records):
    """What the drill's records show it met."""
    found = set()
    for r in records:
        facts = r.get("facts", {})
        if "unbalanced" in facts:
            found.add(facts["unbalanced"]["case"])
        if facts.get("took_successor_value"):
            found.add("successor")
        if r.get("kind") == "traversal":
            found.add("traversal")
        if r.get("operation") == "insert" and r.get("tree"):
            if sum(1 for n in r["tree"]["nodes"] if n["value"] == r["value"]) >= 2:
                found.add("equal")
    return found


def main():
    avl = sys.argv[1]
    wanted = {"LL", "LR", "RR", "RL", "successor", "equal", "traversal"}
    drills = 0
    for operations in (20, 21, 30, 45, 100):
        for seed in range(1, 241 if operations == 20 else 61):
            option = f"--drill={operations}:{seed}"
            traced = run(avl, [option, "--trace=json"])
            lines = traced.stderr.decode().splitlines()
            header = json.loads(lines[0])
            check(header.get("drill") == {"operations": operations, "seed": seed},
                  f"{option}: the first line names the drill ({header.get('drill')})")
            records = [json.loads(line) for line in lines[1:]]
            check(all("error" not in r for r in records), f"{option}: an error record")
            missing = wanted - met(records)
            check(not missing, f"{option}: never met {sorted(missing)}")
            passes = {r["pass"] for r in records}
            check(max(passes) <= operations, f"{option}: more passes than operations")
            check(traced.returncode == 0, f"{option}: status {traced.returncode}")
            drills += 1
    # The start a drill falls back on when its draws miss something (none of
    # 20000 seeds needs it) meets everything itself.
    sure = subprocess.run([avl, "--trace=json"], input=b"1 30 y 1 20 y 1 10 y 1 40 y 1 50 y "
                          b"1 35 y 1 15 y 1 15 y 4 y 2 30 n", capture_output=True, timeout=60)
    missing = wanted - met([json.loads(line) for line in sure.stderr.decode().splitlines()[1:]])
    check(not missing, f"the sure start never meets {sorted(missing)}")
    # The same seed, the same run; the seed said when none is given, and
    # the drill it names is the one that ran.
    plain = run(avl, ["--drill=25:7"])
    check(plain.stderr.decode() == "avl: drill: 25 operations from seed 7; "
          "avl --drill=25:7 gives it again\n", f"the seed's line: {plain.stderr!r}")
    check(run(avl, ["--drill=25:7"]).stdout == plain.stdout, "the same seed, another run")
    check(run(avl, ["--drill=25:8"]).stdout != plain.stdout, "another seed, the same run")
    fresh = run(avl, ["--drill=25"])
    said = fresh.stderr.decode()
    check(said.startswith("avl: drill: 25 operations from seed "), f"a fresh seed: {said!r}")
    seed = said.split("--drill=25:")[1].split()[0]
    check(run(avl, [f"--drill=25:{seed}"]).stdout == fresh.stdout, "the fresh seed gives it again")
    text = run(avl, ["--drill=25:7", "--trace"])
    check(text.stdout == plain.stdout, "--trace changes the dialogue")
    check(text.stderr.decode().startswith("drill: 25 operations from seed 7; avl --drill=25:7 "
                                          "gives it again\nlegend: "), "the text trace's first line")
    # What was read is the drill, not the standard input given.
    piped = subprocess.run([avl, "--drill=25:7"], input=b"1 5 y 7", capture_output=True, timeout=60)
    check(piped.stdout == plain.stdout, "standard input is read in place of the drill")
    print(f"{drills} drills met every case, a successor, an equal value and a traversal")
    return 0


if __name__ == "__main__":
    try:
        sys.exit(main())
    except Fault as fault:
        print(f"FAIL: {fault}")
        sys.exit(1)
