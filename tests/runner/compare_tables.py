#!/usr/bin/env python3
"""compare_tables.py A B [TOL]: two result tables (TSV or CSV) hold the same
reactions in the same order, and every min and max agrees within
TOL * max(1, |value|) (default 1e-9); Inf, -Inf and NaN only with themselves.
The comment lines (#) above a table's header line are skipped.
Prints the largest difference; exits 1 naming the first row that differs."""
import csv
import math
import sys


def table_rows(path):
    """The rows of a table below the comment lines that head it."""
    with open(path, newline="") as handle:
        lines = handle.readlines()
    while lines and lines[0].startswith("#"):
        lines.pop(0)
    dialect = "excel-tab" if path.endswith(".tsv") else "excel"
    return list(csv.reader(lines, dialect=dialect))


def read_table(path):
    rows = table_rows(path)
    header, body = rows[0], rows[1:]
    at = {name: header.index(name) for name in ("id", "min", "max")}
    return [(r[at["id"]], float(r[at["min"]]), float(r[at["max"]])) for r in body]


def agree(a, b, tol):
    if math.isnan(a) or math.isnan(b) or math.isinf(a) or math.isinf(b):
        return (math.isnan(a) and math.isnan(b)) or a == b
    return abs(a - b) <= tol * max(1.0, abs(a))


def main():
    first, second = read_table(sys.argv[1]), read_table(sys.argv[2])
    tol = float(sys.argv[3]) if len(sys.argv) > 3 else 1e-9
    if [r[0] for r in first] != [r[0] for r in second]:
        sys.exit(f"{sys.argv[1]} and {sys.argv[2]} list different reactions "
                 f"({len(first)} and {len(second)} rows)")
    largest = 0.0
    for (rid, lo1, hi1), (_, lo2, hi2) in zip(first, second):
        for name, a, b in (("min", lo1, lo2), ("max", hi1, hi2)):
            if not agree(a, b, tol):
                sys.exit(f"{rid} {name}: {a!r} against {b!r} (tolerance {tol:g})")
            if math.isfinite(a) and math.isfinite(b):
                largest = max(largest, abs(a - b) / max(1.0, abs(a)))
    print(f"{len(first)} rows agree; largest difference {largest:.3g}")


if __name__ == "__main__":
    main()
