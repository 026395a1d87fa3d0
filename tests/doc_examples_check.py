#!/usr/bin/env python3
"""Checks that the traced example in the manual page and in the README is
what the program writes for it today.
Usage: doc_examples_check.py AVL_BINARY MANUAL_SOURCE README"""
import subprocess
import sys

SCRIPT = b"1 3 y 1 1 y 1 2 y 7\n"


def program_lines(avl):
    err = subprocess.run([avl, "--trace"], input=SCRIPT, capture_output=True,
                         env={"COLUMNS": "80"}, timeout=30).stderr.decode()
    return err[err.index("insert 2:"):].rstrip("\n").split("\n")


def manual_lines(path):
    text = open(path, encoding="utf-8").read()
    start = text.index("$ printf '1 3 y 1 1 y 1 2 y 7\\en' | avl \\-\\-trace")
    block = text[start:text.index(".EE", start)].split("\n")[2:]  # after the command and "..."
    # groff's escapes, undone: \e a backslash, \- a minus.
    return [line.replace("\\-", "-").replace("\\e", "\\") for line in block if line != ""]


def readme_lines(path):
    text = open(path, encoding="utf-8").read()
    start = text.index("$ printf '1 3 y 1 1 y 1 2 y 7\\n' | avl --trace")
    block = text[start:text.index("```", start)].split("\n")[1:]
    return [line for line in block if line != ""]


def main():
    avl, manual, readme = sys.argv[1:4]
    want = [line for line in program_lines(avl) if line != ""]
    failed = False
    for name, got in (("manual", manual_lines(manual)), ("README", readme_lines(readme))):
        if got != want:
            failed = True
            print(f"the {name}'s traced example is not what the program writes:")
            for a, b in zip(got, want):
                if a != b:
                    print(f"  {name}: {a}\n  program: {b}")
                    break
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
