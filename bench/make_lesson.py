#!/usr/bin/env python3
"""Writes a scripted lesson of N operations on a small tree (at most MAX
values): insertions, deletions of stored values, searches and now and then a
traversal, as a teacher's long lesson would be.

Usage: make_lesson.py [--seed S] [--max M] N OUTPUT"""
import argparse
import random


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--seed", type=int, default=6)
    parser.add_argument("--max", type=int, default=30)
    parser.add_argument("n", type=int)
    parser.add_argument("output")
    args = parser.parse_args()
    rng = random.Random(args.seed)
    ops, values = [], []
    for _ in range(args.n):
        k = rng.random()
        if (len(values) < args.max and k < 0.55) or len(values) < 5:
            v = rng.randint(0, 99)
            values.append(v)
            ops.append(f"1 {v} y")
        elif k < 0.85:
            v = rng.choice(values)
            values.remove(v)
            ops.append(f"2 {v} y")
        elif k < 0.97:
            ops.append(f"3 {rng.randint(0, 99)} y")
        else:
            ops.append(f"{rng.choice([4, 5, 6])} y")
    with open(args.output, "w") as out:
        out.write(" ".join(ops) + " 7\n")


if __name__ == "__main__":
    main()
