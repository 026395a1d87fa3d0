#!/usr/bin/env python3
"""Writes a scripted avl session: N inserts of random 32-bit values, an
in-order traversal, N searches (half of them hits), N/2 deletes, another
traversal, then the exit choice."""
import argparse
import random


def random_values(n, seed):
    rng = random.Random(seed)
    return [rng.randint(-2**31, 2**31 - 1) for _ in range(n)]


def session(n, seed):
    rng = random.Random(seed)
    values = random_values(n, seed)
    out = []
    out.extend(f"1\n{v}\ny\n" for v in values)
    out.append("4\ny\n")
    for i in range(n):
        probe = values[rng.randrange(n)] if i % 2 == 0 else rng.randint(-2**31, 2**31 - 1)
        out.append(f"3\n{probe}\ny\n")
    out.extend(f"2\n{v}\ny\n" for v in rng.sample(values, n // 2))
    out.append("4\ny\n")
    out.append("7\n")
    return "".join(out)


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("n", type=int, help="number of inserts and of searches")
    parser.add_argument("output", help="file to write the session to")
    parser.add_argument("--seed", type=int, default=1)
    args = parser.parse_args()
    with open(args.output, "w") as f:
        f.write(session(args.n, args.seed))


if __name__ == "__main__":
    main()
