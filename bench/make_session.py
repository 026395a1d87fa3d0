#!/usr/bin/env python3
"""Writes a scripted avl session of one input shape.

random (the default, "W"): N inserts of random 32-bit values, an in-order
traversal, N searches (half of them hits), N/2 deletes, another traversal,
then the exit choice. The other shapes keep that order of phases and change
the values or the mix:
  ascending, descending  the N inserted values in order (the searches and
                         deletes as in random);
  equal                  every value the same (searches: half of them miss);
  distinct16             values drawn from 16 distinct ones;
  delete-heavy           N inserts, a traversal, every value deleted in
                         another order, a traversal;
  search-heavy           N inserts, a traversal, 4N searches, a traversal;
  in-cache               2.5N operations as in random (N inserts, N deletes,
                         N/2 searches, mixed) on a tree of 1,000 to 1,500
                         values: the console's own cost;
  phases                 the random session's values inserted in sorted runs
                         of 64, the runs in random order.
"""
import argparse
import random

SHAPES = ("random", "ascending", "descending", "equal", "distinct16", "delete-heavy",
          "search-heavy", "in-cache", "phases")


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


def phases_of(inserts, searches, deletes):
    out = []
    out.extend(f"1\n{v}\ny\n" for v in inserts)
    out.append("4\ny\n")
    out.extend(f"3\n{p}\ny\n" for p in searches)
    out.extend(f"2\n{v}\ny\n" for v in deletes)
    out.append("4\ny\n")
    out.append("7\n")
    return "".join(out)


def in_cache(n, seed):
    """2.5N operations, as many as in random (N inserts, N deletes, N/2
    searches, half of them hits), mixed, on a tree that stays between 1,000
    and 1,500 values once it has grown there: the console's own cost."""
    rng = random.Random(seed)
    stored = []
    out = []
    left = {"insert": n, "delete": n, "search": n // 2}
    while any(left.values()):
        kinds = [k for k, c in left.items() if c > 0 and
                 (k != "insert" or len(stored) < 1500) and
                 (k != "delete" or (stored and (len(stored) > 1000 or left["insert"] == 0))) and
                 (k != "search" or stored)]
        kind = rng.choices(kinds, [left[k] for k in kinds])[0]
        left[kind] -= 1
        if kind == "insert":
            v = rng.randint(-2**31, 2**31 - 1)
            stored.append(v)
            out.append(f"1\n{v}\ny\n")
        elif kind == "delete":
            i = rng.randrange(len(stored))
            stored[i], stored[-1] = stored[-1], stored[i]
            out.append(f"2\n{stored.pop()}\ny\n")
        else:
            hit = rng.random() < 0.5
            v = stored[rng.randrange(len(stored))] if hit else rng.randint(-2**31, 2**31 - 1)
            out.append(f"3\n{v}\ny\n")
        if len(out) % 400000 == 0:
            out.append("4\ny\n")
    out.append("4\ny\n7\n")
    return "".join(out)


def session(n, seed, shape="random"):
    # A generator of its own, so that the probes are not the inserted values
    # drawn again in the same order.
    rng = random.Random(f"probes-{seed}")
    if shape == "in-cache":
        return in_cache(n, seed)
    if shape == "equal":
        miss = 1 if seed % 2 == 0 else -7
        return phases_of([0] * n, [0 if i % 2 == 0 else miss for i in range(n)], [0] * (n // 2))
    if shape == "distinct16":
        pool = random_values(16, seed)
        values = [pool[rng.randrange(16)] for _ in range(n)]
    else:
        values = random_values(n, seed)
    searches = probes(values, rng)
    deletes = rng.sample(values, n // 2)
    inserts = values
    if shape == "ascending":
        inserts = sorted(values)
    elif shape == "descending":
        inserts = sorted(values, reverse=True)
    elif shape == "phases":
        runs = [sorted(values[i:i + 64]) for i in range(0, n, 64)]
        inserts = [v for run in runs for v in run]
    elif shape == "delete-heavy":
        searches, deletes = [], rng.sample(values, n)
    elif shape == "search-heavy":
        searches, deletes = probes(values, rng) * 4, []
    return phases_of(inserts, searches, deletes)


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("n", type=int, help="number of inserts and of searches")
    parser.add_argument("output", help="file to write the session to")
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--shape", choices=SHAPES, default="random")
    args = parser.parse_args()
    with open(args.output, "w") as f:
        f.write(session(args.n, args.seed, args.shape))


if __name__ == "__main__":
    main()
