#!/usr/bin/env python3
"""compare_tables.py A B [TOL] [--same-text]: two result tables (TSV or CSV)
hold the same reactions in the same order, and every min and max agrees
within TOL * max(1, |value|) (default 1e-9); Inf, -Inf and NaN only with
themselves. The comment lines (#) above a table's header line are skipped;
with --same-text they, the header line and every cell but the values of min
and max must be the same to the byte.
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


def comment_lines(path):
    with open(path, newline="") as handle:
        return [line for line in handle if line.startswith("#")]


def same_text(a, b):
    """Exits naming the first line or cell, values aside, that differs."""
    for got, want in zip(comment_lines(b), comment_lines(a)):
        if got != want:
            sys.exit(f"{b}: the record line {got.strip()!r} is {want.strip()!r} in {a}")
    if len(comment_lines(a)) != len(comment_lines(b)):
        sys.exit(f"{a} and {b} have different record lines")
    rows_a, rows_b = table_rows(a), table_rows(b)
    values = {rows_a[0].index("min"), rows_a[0].index("max")}
    for number, (row_a, row_b) in enumerate(zip(rows_a, rows_b)):
        kept_a = [c for i, c in enumerate(row_a) if number == 0 or i not in values]
        kept_b = [c for i, c in enumerate(row_b) if number == 0 or i not in values]
        if kept_a != kept_b:
            sys.exit(f"row {number} of the table: {kept_b} in {b}, {kept_a} in {a}")


def main():
    args = [a for a in sys.argv[1:] if a != "--same-text"]
    first, second = read_table(args[0]), read_table(args[1])
    tol = float(args[2]) if len(args) > 2 else 1e-9
    if "--same-text" in sys.argv:
        same_text(args[0], args[1])
    if [r[0] for r in first] != [r[0] for r in second]:
        sys.exit(f"{args[0]} and {args[1]} list different reactions "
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
