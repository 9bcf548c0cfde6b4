#!/usr/bin/python3
"""Our numerics beside NumPy (float64, its BLAS/LAPACK on one thread) in one
run, on the same matrices: runs bench_versus_numpy (Google Benchmark, the
median of its repetitions), times NumPy on the matrices that program builds
(the best of five), and prints both with their ratio (ours / NumPy; below 1
we are faster).

    bench/compare_numpy.py [--bench build-rel/bench/bench_versus_numpy]
                           [--cpu 3] [--repetitions 5] [--filter REGEX]
                           [--before OLDER_BUILD_OF_THE_PROGRAM]
                           [--statistic median|best]

Both sides are pinned to the one processor --cpu names (the machine may be
shared; compare ratios measured in the same run). Build the program with
-DCMAKE_BUILD_TYPE=Release. With --before, an older build of the program
runs in the same run too, and its ratio is shown beside the new one.
"""
import argparse
import json
import os
import re
import statistics
import subprocess
import sys
import timeit

# One thread for NumPy's BLAS as for us; set before NumPy is imported.
for variable in ("OPENBLAS_NUM_THREADS", "OMP_NUM_THREADS", "MKL_NUM_THREADS"):
    os.environ[variable] = "1"

import numpy as np  # noqa: E402

MASK64 = (1 << 64) - 1
# The seeds of bench_versus_numpy.cpp, one per operation, the order added.
SEEDS = {"Det": 1000, "Inv": 2000, "Spectr": 3000, "EVectors": 4000}
SEED_PRODUCT_A, SEED_PRODUCT_B, SEED_GRID = 5000, 6000, 7000
KINDS = ("uniform", "integers")


def splitmix(seed):
    state = seed
    while True:
        state = (state + 0x9E3779B97F4A7C15) & MASK64
        z = state
        z = ((z ^ (z >> 30)) * 0xBF58476D1CE4E5B9) & MASK64
        z = ((z ^ (z >> 27)) * 0x94D049BB133111EB) & MASK64
        yield z ^ (z >> 31)


def operand(rows, cols, kind, seed):
    """The matrix Operand() of the benchmark program builds, element by
    element in row order: uniform k / 2^38 - 1, or integers -9 ... 9."""
    gen = splitmix(seed)
    values = []
    for _ in range(rows * cols):
        z = next(gen)
        values.append((z >> 25) / 2.0**38 - 1 if kind == 0 else float(z % 19 - 9))
    return np.array(values, dtype=np.float64).reshape(rows, cols)


def best_of_five(call):
    """Seconds per call: the best of five runs of about 0.2 s each."""
    timer = timeit.Timer(call)
    number, _ = timer.autorange()
    number = max(1, number)
    return min(timer.repeat(repeat=5, number=number)) / number


def numpy_times():
    """{name: seconds}, with the names the benchmark program reports."""
    times = {}
    operations = {
        "Det": np.linalg.det,
        "Inv": np.linalg.inv,
        "Spectr": np.linalg.eigvals,
        "EVectors": np.linalg.eig,
    }
    for op, call in operations.items():
        for kind in (0, 1):
            for n in (4, 10, 103 if op == "EVectors" else 104):
                a = operand(n, n, kind, SEEDS[op] + n)
                times[f"BM_{op}/n:{n}/kind:{kind}"] = best_of_five(lambda: call(a))
    for kind in (0, 1):
        for n in (4, 10, 104):
            a = operand(n, n, kind, SEED_PRODUCT_A + n)
            b = operand(n, n, kind, SEED_PRODUCT_B + n)
            times[f"BM_Product/n:{n}/kind:{kind}"] = best_of_five(lambda: a @ b)
    # MATRIX(SIN(I)*COS(J), 100, 100) from whole arrays of the indices.
    i, j = np.meshgrid(np.arange(1, 101, dtype=np.float64),
                       np.arange(1, 101, dtype=np.float64), indexing="ij")
    times["BM_MatrixSinCos"] = best_of_five(lambda: np.sin(i) * np.cos(j))
    # The grid's texts: the 104 x 105 values formatted to 8 significant
    # digits, NumPy's nearest counterpart of refreshing the grid.
    g = operand(104, 105, 0, SEED_GRID)
    times["BM_RefreshGrid"] = best_of_five(lambda: np.char.mod("%.8g", g))
    times["BM_RefreshGridAllChanged"] = times["BM_RefreshGrid"]
    return times


def our_times(program, cpu, repetitions, pattern, statistic):
    """{name: seconds}: the median (or the best) of the benchmark program's
    repetitions."""
    command = ["taskset", "-c", str(cpu), program, "--benchmark_format=json",
               f"--benchmark_repetitions={repetitions}"]
    if pattern:
        command.append(f"--benchmark_filter={pattern}")
    report = json.loads(subprocess.run(command, check=True, capture_output=True,
                                       text=True).stdout)
    scale = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}
    runs = {}
    for b in report["benchmarks"]:
        if b.get("run_type", "iteration") == "iteration":
            runs.setdefault(b["run_name"], []).append(b["real_time"] * scale[b["time_unit"]])
    pick = statistics.median if statistic == "median" else min
    return {name: pick(values) for name, values in runs.items()}


def linear_algebra_library():
    """The BLAS that NumPy has loaded (reference BLAS is many times slower
    than OpenBLAS, Debian's libopenblas0, at order 104)."""
    with open("/proc/self/maps") as maps:
        for line in maps:
            if re.search(r"blas", line):
                return line.split()[-1]
    return "unknown"


def shown(seconds):
    if seconds < 1e-3:
        return f"{seconds * 1e6:9.2f} µs"
    return f"{seconds * 1e3:9.3f} ms"


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--bench", default=os.path.join(
        here, "..", "build-rel", "bench", "bench_versus_numpy"))
    parser.add_argument("--cpu", type=int, default=0)
    parser.add_argument("--repetitions", type=int, default=5)
    parser.add_argument("--filter", default="")
    parser.add_argument("--before", default="")
    # On a loaded machine the best repetition is the steadier figure, as
    # NumPy's best of five is.
    parser.add_argument("--statistic", choices=("median", "best"), default="median")
    args = parser.parse_args()

    before = (our_times(args.before, args.cpu, args.repetitions, args.filter, args.statistic)
              if args.before else {})
    ours = our_times(args.bench, args.cpu, args.repetitions, args.filter, args.statistic)
    os.sched_setaffinity(0, {args.cpu})
    theirs = numpy_times()

    np.linalg.inv(np.eye(3))
    print(f"NumPy {np.__version__}, BLAS {linear_algebra_library()}, processor {args.cpu}, "
          f"ours: the {args.statistic} of {args.repetitions}")
    print(f"{'operation':34} {'ours':>12} {'NumPy':>12} {'ratio':>8}"
          + (f" {'before':>12} {'ratio':>8}" if before else ""))
    for name, seconds in ours.items():
        if name not in theirs:
            continue
        label = name[3:]
        match = re.fullmatch(r"(\w+)/n:(\d+)/kind:(\d)", label)
        if match:
            label = f"{match[1]} n={match[2]} {KINDS[int(match[3])]}"
        line = (f"{label:34} {shown(seconds)} {shown(theirs[name])} "
                f"{seconds / theirs[name]:7.2f}x")
        if name in before:
            line += f" {shown(before[name])} {before[name] / theirs[name]:7.2f}x"
        print(line)
    return 0


if __name__ == "__main__":
    sys.exit(main())
