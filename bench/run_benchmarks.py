#!/usr/bin/env python3
"""Runs every benchmark and prints the ratios, each against a peer measured
in the same run:
  1. tree operations against std::multiset (Google Benchmark, tree_bench);
  2. the whole program on a generated session against the same operations
     run on the tree with no console (tree_only);
  3. the same session against a plain scanf/printf build (stdio_dialogue);
  4. peak memory per stored value, and under insert/delete churn.
"""
import argparse
import json
import os
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import make_session  # noqa: E402


def run(cmd, stdin_path, stdout=subprocess.DEVNULL):
    """Runs cmd on a file; returns (wall seconds, stdout bytes or None)."""
    with open(stdin_path, "rb") as stdin:
        start = time.perf_counter()
        proc = subprocess.run(cmd, stdin=stdin, stdout=stdout)
        return time.perf_counter() - start, proc.stdout


def peak_rss(peak_rss_tool, program, stdin_path):
    """Returns the peak resident memory in bytes of program run on a file."""
    with open(stdin_path, "rb") as stdin:
        proc = subprocess.run([peak_rss_tool, program], stdin=stdin,
                              stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    return int(proc.stderr.split()[-1])


def tree_benchmarks(bench_dir):
    # Repetitions in shuffled order, best of each kept: this machine's noise
    # only ever adds time.
    result = subprocess.run(
        [os.path.join(bench_dir, "tree_bench"), "--benchmark_format=json",
         "--benchmark_repetitions=3", "--benchmark_enable_random_interleaving=true"],
        check=True, capture_output=True, text=True)
    times = {}
    for b in json.loads(result.stdout)["benchmarks"]:
        if b.get("run_type") == "iteration":
            name = b["run_name"]
            times[name] = min(times.get(name, float("inf")), b["real_time"])
    rows = []
    for op in ("Insert", "Search", "Delete", "InorderWalk"):
        for n in (100000, 1000000):
            avl = times[f"BM_Avl{op}/{n}"]
            peer = times[f"BM_Multiset{op}/{n}"]
            rows.append((op, n, avl, peer, avl / peer))
    return rows


def session_file(work, n, seed=1):
    path = os.path.join(work, f"session-{n}-{seed}.txt")
    with open(path, "w") as f:
        f.write(make_session.session(n, seed))
    return path


def write(path, text):
    with open(path, "w") as f:
        f.write(text)
    return path


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--avl", required=True, help="the avl program")
    parser.add_argument("--bench-dir", required=True, help="folder holding the bench programs")
    parser.add_argument("-n", type=int, default=1000000, help="session size (default 10^6)")
    parser.add_argument("--rounds", type=int, default=3, help="session runs per program (best kept)")
    args = parser.parse_args()
    avl = args.avl
    stdio = os.path.join(args.bench_dir, "stdio_dialogue")
    tree_only = os.path.join(args.bench_dir, "tree_only")
    rss = os.path.join(args.bench_dir, "peak_rss")

    print("## Tree operations, avl tree vs std::multiset<int> (same binary, same values)\n")
    print("| operation | N | avl ms | multiset ms | ratio |")
    print("|---|---|---|---|---|")
    for op, n, a, p, r in tree_benchmarks(args.bench_dir):
        print(f"| {op} | {n} | {a:.1f} | {p:.1f} | {r:.2f} |")

    with tempfile.TemporaryDirectory() as work:
        # The peer must say exactly what avl says, or the comparison is moot.
        small = session_file(work, 20000, seed=2)
        if run([avl], small, subprocess.PIPE)[1] != run([stdio], small, subprocess.PIPE)[1]:
            sys.exit("stdio_dialogue and avl disagree on the same session")

        session = session_file(work, args.n)
        best = {"avl": float("inf"), "stdio": float("inf"), "tree": float("inf")}
        for _ in range(args.rounds):  # interleaved, so all three see the same machine
            best["avl"] = min(best["avl"], run([avl], session)[0])
            best["stdio"] = min(best["stdio"], run([stdio], session)[0])
            out = subprocess.run([tree_only, session], check=True, capture_output=True, text=True)
            best["tree"] = min(best["tree"], float(out.stdout.split()[0]))
        print(f"\n## Whole session, N = {args.n}: {args.n} inserts, in-order, {args.n} searches "
              f"(half hits), {args.n // 2} deletes, in-order, exit\n")
        print("| program | wall s |")
        print("|---|---|")
        print(f"| avl | {best['avl']:.3f} |")
        print(f"| tree operations alone, no console | {best['tree']:.3f} |")
        print(f"| stdio_dialogue (scanf/printf) | {best['stdio']:.3f} |")
        print(f"\nconsole overhead: avl / tree alone = {best['avl'] / best['tree']:.3f}")
        print(f"avl / stdio_dialogue = {best['avl'] / best['stdio']:.3f}")

        empty = peak_rss(rss, avl, write(os.path.join(work, "exit"), "7\n"))
        inserts = "".join(f"1 {v} y\n" for v in make_session.random_values(args.n, 3))
        full = peak_rss(rss, avl, write(os.path.join(work, "full"), inserts + "7\n"))
        tenth = args.n // 10
        some = make_session.random_values(tenth, 4)
        one_batch = "".join(f"1 {v} y\n" for v in some)
        churn_text = (one_batch + "".join(f"2 {v} y\n" for v in some)) * 10 + one_batch + "7\n"
        churn = peak_rss(rss, avl, write(os.path.join(work, "churn"), churn_text))
        live = peak_rss(rss, avl, write(os.path.join(work, "live"), one_batch + "7\n"))
        print(f"\n## Peak memory (max RSS)\n")
        print(f"bytes per stored value, {args.n} values: {(full - empty) / args.n:.1f}")
        print(f"10 rounds of {tenth} inserts and deletes, then {tenth} inserts: "
              f"{churn / 2**20:.1f} MiB, against {live / 2**20:.1f} MiB for the {tenth} inserts "
              f"alone (ratio {churn / live:.2f})")


if __name__ == "__main__":
    main()
