#!/usr/bin/python3
"""The ten formulas of bench_plans.cpp in a Python loop with NumPy (float64),
as steps per second, for the comparison with the plan executor."""
import sys
import time

import numpy as np


def operand(n, seed):
    m = np.empty((n, n))
    for i in range(1, n + 1):
        for j in range(1, n + 1):
            m[i - 1, j - 1] = n + seed if i == j else ((i * 7 + j * 3 + seed) % 11) / 10.0
    return m


def run(n, iterations):
    A, B, C = operand(n, 1), operand(n, 2), operand(n, 3)
    start = time.perf_counter()
    for _ in range(iterations):
        P = A @ B
        Q = P + C
        R = np.linalg.inv(A)
        S = B.T
        U = R @ Q
        V = S + U
        W = V @ A
        X = W - P
        Y = X.T * 2
        Z = Y + Q @ R
    elapsed = time.perf_counter() - start
    return 10 * iterations / elapsed


if __name__ == "__main__":
    for n, iterations in ((3, 10000), (104, 200)):
        best = max(run(n, iterations) for _ in range(5))
        print(f"n={n}: {best:,.0f} steps/s")
    sys.exit(0)
