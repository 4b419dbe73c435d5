#!/usr/bin/env python3
"""Side-by-side benchmark: tamsic compiling N generated address records against the pipeline a
data preparer would otherwise use, the sqlite3 shell loading the same rows (page_size 8192,
journal_mode MEMORY, synchronous OFF, .import of the CSV into one table, CREATE INDEX on the
leading columns the patterns imply, ANALYZE). Also tamsic --validate against the shell's .import
alone. Runs are interleaved (A B A B, the order alternating per round); medians are reported.

    run_bench.py [--sizes 1000000,4000000] [--rounds 3] [--work /tmp/tamsic-bench]
                 [--tamsic build-release/tamsic] [--sqlite3 sqlite3] [--no-validate] [--keep]

Uses only python3, the sqlite3 shell and /usr/bin/time. Generated data go to --work and are
deleted at the end unless --keep is given.
"""
import argparse
import json
import os
import shutil
import statistics
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))

PEER_PRAGMAS = "PRAGMA page_size = 8192;\nPRAGMA journal_mode = MEMORY;\nPRAGMA synchronous = OFF;\n"
PEER_TABLE = ("CREATE TABLE addresses (ZIP TEXT, CITY TEXT, STATE TEXT, STREET TEXT, HOUSENUM TEXT, "
              "PARITY TEXT, ADDRID TEXT);\n")
PEER_IMPORT = ".import --csv --skip 1 addresses.csv addresses\n"
PEER_INDEXES = ("CREATE INDEX Index_CITYZIP ON addresses (ZIP, CITY);\n"
                "CREATE INDEX Index_CITYSTREET ON addresses (CITY, STREET);\n"
                "ANALYZE;\n")


def timed(cmd, cwd, stdin_text=None):
    """Wall seconds and peak resident kB of one process run under /usr/bin/time."""
    rss_file = os.path.join(cwd, ".rss")
    full = ["/usr/bin/time", "-f", "%M", "-o", rss_file] + cmd
    start = time.perf_counter()
    proc = subprocess.run(full, cwd=cwd, input=stdin_text, text=True, stdout=subprocess.DEVNULL,
                          stderr=subprocess.PIPE)
    elapsed = time.perf_counter() - start
    if proc.returncode != 0:
        sys.exit(f"failed ({proc.returncode}): {' '.join(cmd)}\n{proc.stderr[-2000:]}")
    with open(rss_file) as f:
        rss = int(f.read().split()[-1])
    os.remove(rss_file)
    return elapsed, rss


def clean_tamsic_outputs(d):
    for name in os.listdir(d):
        if name.startswith("bench") and (name.endswith(".kavo") or name.endswith(".partial") or
                                         "_Settings" in name or "_CharMatchTable" in name):
            os.remove(os.path.join(d, name))
        elif name.startswith("TamsicLog"):
            os.remove(os.path.join(d, name))


def run_tamsic(args, d, validate):
    clean_tamsic_outputs(d)
    cmd = [args.tamsic, "--definition", "bench.xml", "--patterns", "bench_Patterns.xml"]
    if validate:
        cmd.append("--validate")
    result = timed(cmd, d)
    clean_tamsic_outputs(d)
    return result


def run_peer(args, d, import_only):
    db = os.path.join(d, "peer.db")
    if os.path.exists(db):
        os.remove(db)
    script = PEER_PRAGMAS + PEER_TABLE + PEER_IMPORT + ("" if import_only else PEER_INDEXES)
    result = timed([args.sqlite3, db], d, script)
    os.remove(db)
    return result


def generate(n, d):
    info = os.path.join(d, "bench.json")
    if os.path.exists(info):
        with open(info) as f:
            if json.load(f).get("records") == n:
                return
    subprocess.run([sys.executable, os.path.join(HERE, "gen_addresses.py"), str(n), d], check=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--sizes", default="1000000,4000000")
    parser.add_argument("--rounds", type=int, default=3)
    parser.add_argument("--work", default="/tmp/tamsic-bench")
    parser.add_argument("--tamsic", default=os.path.join(HERE, "..", "build-release", "tamsic"))
    parser.add_argument("--sqlite3", default="sqlite3")
    parser.add_argument("--no-validate", action="store_true")
    parser.add_argument("--keep", action="store_true")
    args = parser.parse_args()
    args.tamsic = os.path.abspath(args.tamsic)
    sizes = [int(s) for s in args.sizes.split(",") if s]

    results = {}
    for n in sizes:
        d = os.path.join(args.work, f"n{n}")
        os.makedirs(d, exist_ok=True)
        generate(n, d)
        with open(os.path.join(d, "bench.json")) as f:
            info = json.load(f)
        runs = {"tamsic": [], "peer": [], "validate": [], "import": []}
        for r in range(args.rounds):
            pairs = [("tamsic", lambda: run_tamsic(args, d, False)), ("peer", lambda: run_peer(args, d, False))]
            if not args.no_validate:
                pairs += [("validate", lambda: run_tamsic(args, d, True)),
                          ("import", lambda: run_peer(args, d, True))]
            order = pairs if r % 2 == 0 else [p for i in range(0, len(pairs), 2) for p in (pairs[i + 1], pairs[i])]
            for name, run in order:
                runs[name].append(run())
                print(f"  N={n} round {r + 1}: {name:8s} {runs[name][-1][0]:8.2f} s  {runs[name][-1][1] / 1024:8.1f} MiB",
                      flush=True)
        results[n] = (info, runs)
        if not args.keep:
            shutil.rmtree(d)

    print()
    print(f"{'N':>10} {'keys':>9} {'tamsic s':>9} {'peer s':>8} {'ratio':>6} {'tamsic MiB':>10} {'peer MiB':>8} "
          f"{'rec/s':>10} {'validate s':>10} {'import s':>9} {'imp/val':>7}")
    for n, (info, runs) in results.items():
        t = statistics.median(x[0] for x in runs["tamsic"])
        p = statistics.median(x[0] for x in runs["peer"])
        ratio = statistics.median(a[0] / b[0] for a, b in zip(runs["tamsic"], runs["peer"]))
        rss_t = max(x[1] for x in runs["tamsic"]) / 1024
        rss_p = max(x[1] for x in runs["peer"]) / 1024
        line = (f"{n:>10} {info['distinct_keys']:>9} {t:>9.2f} {p:>8.2f} {ratio:>6.2f} {rss_t:>10.1f} {rss_p:>8.1f} "
                f"{n / t:>10.0f}")
        if runs["validate"]:
            v = statistics.median(x[0] for x in runs["validate"])
            i = statistics.median(x[0] for x in runs["import"])
            speedup = statistics.median(b[0] / a[0] for a, b in zip(runs["validate"], runs["import"]))
            line += f" {v:>10.2f} {i:>9.2f} {speedup:>7.2f}"
        print(line)
    for n in sizes:
        if 4 * n in results:
            t1 = statistics.median(x[0] for x in results[n][1]["tamsic"])
            t4 = statistics.median(x[0] for x in results[4 * n][1]["tamsic"])
            print(f"t({4 * n})/t({n}) = {t4 / t1:.2f}")


if __name__ == "__main__":
    main()
