#!/usr/bin/env python3
"""Times avl against an earlier build on every input shape of
make_session.py, in pairs (A, B, A, B, ...), each run pinned to one
processor with taskset, and prints the median ratio A / B with its range.
Each shape's output is first checked to be byte-identical between the two.

    python3 bench/shapes.py NEW OLD [-n 1000000] [--pairs 9] [--cpu 3]
                            [--shapes random,equal,...]
"""
import argparse
import hashlib
import os
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import make_session  # noqa: E402


def timed(program, session, cpu):
    with open(session, "rb") as stdin:
        start = time.perf_counter()
        subprocess.run(["taskset", "-c", str(cpu), program], stdin=stdin,
                       stdout=subprocess.DEVNULL, check=False)
        return time.perf_counter() - start


def digest(program, session):
    """Returns a hash of what `program` writes on the session, read as it
    comes (10^7 operations write some 4 GB), and its exit status."""
    hasher = hashlib.sha256()
    with open(session, "rb") as stdin:
        proc = subprocess.Popen([program], stdin=stdin, stdout=subprocess.PIPE)
        for chunk in iter(lambda: proc.stdout.read(1 << 20), b""):
            hasher.update(chunk)
        proc.stdout.close()
        return hasher.hexdigest(), proc.wait()


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("new", help="the avl to measure (A)")
    parser.add_argument("old", help="the build to measure it against (B)")
    parser.add_argument("-n", type=int, default=1000000, help="session size (default 10^6)")
    parser.add_argument("--pairs", type=int, default=9)
    parser.add_argument("--cpu", type=int, default=3, help="the processor to pin to")
    parser.add_argument("--shapes", default=",".join(make_session.SHAPES))
    parser.add_argument("--dir", help="where sessions are kept (default: a temporary folder)")
    args = parser.parse_args()
    work = args.dir or tempfile.mkdtemp()
    print(f"| shape, N = {args.n} | pairs | A / B, median (min to max) | seconds, A / B |")
    print("|---|---|---|---|")
    for shape in args.shapes.split(","):
        session = os.path.join(work, f"{shape}-{args.n}")
        if not os.path.exists(session):
            with open(session, "w") as f:
                f.write(make_session.session(args.n, 1, shape))
        if digest(args.new, session) != digest(args.old, session):
            sys.exit(f"{shape}: the two builds write other bytes or exit otherwise")
        ratios, a_times, b_times = [], [], []
        for _ in range(args.pairs):
            a = timed(args.new, session, args.cpu)
            b = timed(args.old, session, args.cpu)
            ratios.append(a / b)
            a_times.append(a)
            b_times.append(b)
        print(f"| {shape} | {args.pairs} | {statistics.median(ratios):.2f} "
              f"({min(ratios):.2f} to {max(ratios):.2f}) | "
              f"{statistics.median(a_times):.3f} / {statistics.median(b_times):.3f} |", flush=True)
    if not args.dir:
        for name in os.listdir(work):
            os.remove(os.path.join(work, name))
        os.rmdir(work)


if __name__ == "__main__":
    main()
