#!/usr/bin/env python3
"""cluster_scaling_plot.py REPORT DATA_PREFIX: the speed-ups of the two tables
of bench/cluster_scaling's report as gnuplot data, one file per series:
PREFIX-{large,list}-{engine,ranks,hybrid,ceiling}.dat with lines "cores
speed-up" (ceiling: the separate runs at once, 1 at one core)."""
import re
import sys

report, prefix = sys.argv[1], sys.argv[2]
sections = open(report).read().split("### ")[1:3]
for section, name in zip(sections, ("large", "list")):
    series = {"engine": [], "ranks": [], "hybrid": [], "ceiling": ["1 1.00\n"]}
    for line in section.splitlines():
        if not re.match(r"\| \d", line):
            continue
        cells = [c.strip() for c in line.strip("|").split("|")]
        cores, speedup = int(cells[0]), cells[4]
        ranks = int(cells[2].split("x")[0])
        if "separate runs" in cells[1]:
            kind = "ceiling"
        else:
            kind = "engine" if ranks == 1 else ("ranks" if ranks == cores else "hybrid")
        series[kind].append(f"{cores} {speedup}\n")
    for kind, rows in series.items():
        with open(f"{prefix}-{name}-{kind}.dat", "w") as out:
            out.writelines(rows)
