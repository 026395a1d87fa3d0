#!/usr/bin/python3
"""Checks every JSON record of the tests' lessons against the records' schema
(docs/trace-records.schema.json) with the jsonschema library: the lessons of
tests/lessons/ (with their notes), their picture files' records, seeded
random lessons, a tree too large to draw, odd input and drills.
Usage: trace_json_schema_check.py AVL_BINARY SCHEMA LESSONS_DIR"""
import glob
import json
import os
import random
import subprocess
import sys
import tempfile

import jsonschema


def records_of(avl, args, text):
    run = subprocess.run([avl] + args, input=text, capture_output=True, timeout=120)
    lines = run.stderr.decode("utf-8").splitlines()
    return [line for line in lines if line.startswith("{")], lines


def random_lesson(seed):
    rng = random.Random(seed)
    spread = rng.choice([5, 20, 1000])
    ops = []
    for _ in range(rng.randrange(10, 80)):
        choice = rng.choice([1, 1, 1, 2, 2, 3, 4, 5, 6, 9])
        ops.append(f"{choice} {rng.randrange(spread)} y" if choice <= 3 else f"{choice} y")
    return (" ".join(ops) + " 7").encode()


def large_lesson():
    """A tree past the drawn size, with rotations, searches and traversals."""
    ops = [f"1 {v} y" for v in range(2100)] + ["3 5 y", "3 -1 y", "4 y", "2 7 y", "1 -5 y"]
    return (" ".join(ops) + " 7").encode()


def main():
    avl, schema_path, lessons = sys.argv[1:4]
    with open(schema_path) as f:
        schema = json.load(f)
    jsonschema.Draft202012Validator.check_schema(schema)
    validator = jsonschema.Draft202012Validator(schema)
    runs = []
    for lesson in sorted(glob.glob(os.path.join(lessons, "*.lesson"))):
        with open(lesson, "rb") as f:
            text = f.read()
        notes = lesson[: -len(".lesson")] + ".notes"
        args = ["--trace=json"] + ([f"--notes={notes}"] if os.path.exists(notes) else [])
        runs.append((os.path.basename(lesson), args, text, 0))
        with tempfile.TemporaryDirectory() as scratch:
            subprocess.run([avl, "--trace=json", f"--trace-dir={scratch}/p"] + args[1:],
                           input=text, capture_output=True, timeout=120)
            for name in sorted(glob.glob(f"{scratch}/p/*.json")):
                with open(name) as f:
                    for line in f.read().splitlines():
                        errors = list(validator.iter_errors(json.loads(line)))
                        if errors:
                            print(f"{os.path.basename(name)}: {errors[0].message}")
                            return 1
    for seed in range(1, 61):
        runs.append((f"random lesson {seed}", ["--trace=json"], random_lesson(seed), 0))
    # Of the large lesson, the header and its last 150 records, those past
    # the drawn size: the growing tree's are like every other lesson's, and
    # slow to check.
    runs.append(("a tree too large to draw", ["--trace=json"], large_lesson(), 150))
    runs.append(("odd input", ["--trace=json"], b'1 3 y 1 4 y 1 5 y 1 y"q\\\x01\x1b[2J\xff\xfe y 7', 0))
    for seed in range(1, 21):
        runs.append((f"drill {seed}", ["--trace=json", f"--drill=30:{seed}"], b"", 0))
    checked = 0
    kinds = set()
    for name, args, text, last in runs:
        records, lines = records_of(avl, args, text)
        if last:
            records = records[:1] + records[-last:]
        if not records or json.loads(records[0]).get("format") is None:
            print(f"{name}: no header line first")
            return 1
        for number, line in enumerate(records, start=1):
            record = json.loads(line)
            errors = sorted(validator.iter_errors(record), key=lambda e: e.path)
            if errors:
                print(f"{name}, line {number}: {errors[0].message} at {list(errors[0].path)}")
                return 1
            kinds.add(record.get("kind"))
            checked += 1
    # Every kind the schema names is met, so that none is described and never checked.
    wanted = {"path", "unbalanced", "rotation", "repair", "removal", "search", "traversal", "words"}
    if not wanted <= kinds:
        print(f"kinds never met: {sorted(wanted - kinds)}")
        return 1
    print(f"{len(runs)} lessons, {checked} records valid against the schema")
    return 0


if __name__ == "__main__":
    sys.exit(main())
