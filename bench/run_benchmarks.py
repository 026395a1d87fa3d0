#!/usr/bin/env python3
"""Runs every benchmark and prints the ratios, each against a peer measured
in the same run:
  1. tree operations against std::multiset (Google Benchmark, tree_bench);
  2. the whole program on a generated session at 10^5 and 10^6 values, with
     its lookahead and the node pool's huge pages each switched off and on
     (avl_variant), against the same operations run on the tree with no
     console (tree_only), and against a plain scanf/printf build
     (stdio_dialogue);
  3. the same session at 10^5 traced, against it untraced, and traced
     sessions of N/10 and N equal values against distinct ones;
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


def run(cmd, stdin_path, stdout=subprocess.DEVNULL, stderr=None):
    """Runs cmd on a file; returns (wall seconds, stdout bytes or None)."""
    with open(stdin_path, "rb") as stdin:
        start = time.perf_counter()
        proc = subprocess.run(cmd, stdin=stdin, stdout=stdout, stderr=stderr)
        return time.perf_counter() - start, proc.stdout


def peak_rss(peak_rss_tool, program, stdin_path, args=()):
    """Returns the peak resident memory in bytes of program run on a file."""
    with open(stdin_path, "rb") as stdin:
        proc = subprocess.run([peak_rss_tool, program, *args], stdin=stdin,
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

        variant = os.path.join(args.bench_dir, "avl_variant")
        plain = [variant, "--no-lookahead", "--no-huge-pages"]
        programs = [
            ("neither (the plain dialogue)", plain),
            ("huge pages only", [variant, "--no-lookahead"]),
            ("lookahead only", [variant, "--no-huge-pages"]),
            ("avl: lookahead and huge pages", [avl]),
        ]
        for n in sorted({args.n // 10, args.n}):
            session = session_file(work, n)
            expected = run([avl], session, subprocess.PIPE)[1]
            for name, cmd in programs:
                if run(cmd, session, subprocess.PIPE)[1] != expected:
                    sys.exit(f"{name} writes other bytes than avl")
            best = {name: float("inf") for name, _ in programs}
            best["tree"] = best["stdio"] = float("inf")
            for _ in range(args.rounds):  # interleaved, so all see the same machine
                for name, cmd in programs:
                    best[name] = min(best[name], run(cmd, session)[0])
                best["stdio"] = min(best["stdio"], run([stdio], session)[0])
                out = subprocess.run([tree_only, session], check=True, capture_output=True, text=True)
                best["tree"] = min(best["tree"], float(out.stdout.split()[0]))
            base = best[programs[0][0]]
            print(f"\n## Whole session, N = {n}: {n} inserts, in-order, {n} searches "
                  f"(half hits), {n // 2} deletes, in-order, exit\n")
            print("| program | wall s | / plain dialogue |")
            print("|---|---|---|")
            for name, _ in programs:
                print(f"| {name} | {best[name]:.3f} | {best[name] / base:.2f} |")
            print(f"| tree operations alone, no console (tree_only) | {best['tree']:.3f} | "
                  f"{best['tree'] / base:.2f} |")
            print(f"| stdio_dialogue (scanf/printf) | {best['stdio']:.3f} | "
                  f"{best['stdio'] / base:.2f} |")
            final = best[programs[-1][0]]
            print(f"\navl / tree alone = {final / best['tree']:.3f}; "
                  f"avl / stdio_dialogue = {final / best['stdio']:.3f}")

        n = args.n // 10
        session = session_file(work, n)
        traced, untraced = float("inf"), float("inf")
        for _ in range(args.rounds):
            untraced = min(untraced, run([avl], session)[0])
            traced = min(traced, run([avl, "--trace"], session, stderr=subprocess.DEVNULL)[0])
        print(f"\n## Traced session, N = {n}, trace thrown away\n")
        print(f"avl --trace: {traced:.3f} s; avl: {untraced:.3f} s; ratio {traced / untraced:.1f}")

        # Equal values: a traced operation's cost must not grow with the
        # number of copies of its value; distinct values of the same count
        # are the peer.
        print(f"\n## Traced sessions of equal values: k inserts of 0, then k deletes of 0\n")
        print("| k | zeros (s) | distinct values (s) | zeros / distinct | us per operation |")
        print("|---|---|---|---|---|")
        for k in (args.n // 10, args.n):
            zeros = write(os.path.join(work, f"zeros-{k}"),
                          "1 0 y\n" * k + "2 0 y\n" * k + "7\n")
            values = make_session.random_values(k, 5)
            distinct = write(os.path.join(work, f"distinct-{k}"),
                             "".join(f"1 {v} y\n" for v in values) +
                             "".join(f"2 {v} y\n" for v in values) + "7\n")
            rounds = args.rounds if k < args.n else 1
            t_zeros, t_distinct = float("inf"), float("inf")
            for _ in range(rounds):
                t_zeros = min(t_zeros, run([avl, "--trace"], zeros, stderr=subprocess.DEVNULL)[0])
                t_distinct = min(t_distinct,
                                 run([avl, "--trace"], distinct, stderr=subprocess.DEVNULL)[0])
            print(f"| {k} | {t_zeros:.2f} | {t_distinct:.2f} | {t_zeros / t_distinct:.2f} | "
                  f"{t_zeros / (2 * k) * 1e6:.1f} |")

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
        variant = os.path.join(args.bench_dir, "avl_variant")
        small_pages = peak_rss(rss, variant, os.path.join(work, "full"), ["--no-huge-pages"])
        small_empty = peak_rss(rss, variant, os.path.join(work, "exit"), ["--no-huge-pages"])
        print(f"bytes per stored value, {args.n} values: {(full - empty) / args.n:.1f} "
              f"(without huge pages: {(small_pages - small_empty) / args.n:.1f})")
        print(f"10 rounds of {tenth} inserts and deletes, then {tenth} inserts: "
              f"{churn / 2**20:.1f} MiB, against {live / 2**20:.1f} MiB for the {tenth} inserts "
              f"alone (ratio {churn / live:.2f})")


if __name__ == "__main__":
    main()
