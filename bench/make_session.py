#!/usr/bin/env python3
"""Writes a scripted avl session: N inserts of random 32-bit values, an
in-order traversal, N searches (half of them hits), N/2 deletes, another
traversal, then the exit choice."""
import argparse
import random


def random_values(n, seed):
    rng = random.Random(seed)
    return [rng.randint(-2**31, 2**31 - 1) for _ in range(n)]


def probes(values, rng):
    """Returns len(values) search values: a stored one at every even position,
    one that is not stored at every odd position."""
    stored = set(values)
    result = []
    for i in range(len(values)):
        if i % 2 == 0:
            result.append(values[rng.randrange(len(values))])
        else:
            miss = rng.randint(-2**31, 2**31 - 1)
            while miss in stored:
                miss = rng.randint(-2**31, 2**31 - 1)
            result.append(miss)
    return result


def session(n, seed):
    # A generator of its own, so that the probes are not the inserted values
    # drawn again in the same order.
    rng = random.Random(f"probes-{seed}")
    values = random_values(n, seed)
    out = []
    out.extend(f"1\n{v}\ny\n" for v in values)
    out.append("4\ny\n")
    out.extend(f"3\n{p}\ny\n" for p in probes(values, rng))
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
