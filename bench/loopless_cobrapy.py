"""Loopless FVA with cobrapy (flux_variability_analysis(..., loopless=True)),
timed; writes one line per reaction (1-based column, minimum, maximum) and
prints the seconds.

usage: loopless_cobrapy.py MODEL.mat PERCENT PROCESSES OUT [REACTIONS]
REACTIONS: a file of 1-based reaction numbers, one a line (default all)."""
import logging
import sys
import time

import cobra
from cobra.flux_analysis import flux_variability_analysis

logging.disable(logging.CRITICAL)


def main():
    path, percent, processes, out = sys.argv[1], float(sys.argv[2]), int(sys.argv[3]), sys.argv[4]
    model = cobra.io.load_matlab_model(path)
    model.solver = "glpk"
    columns = list(range(1, len(model.reactions) + 1))
    if len(sys.argv) > 5:
        columns = [int(line) for line in open(sys.argv[5]) if line.strip()]
    reactions = [model.reactions[j - 1] for j in columns]
    start = time.perf_counter()
    table = flux_variability_analysis(model, reaction_list=reactions, loopless=True,
                                      fraction_of_optimum=percent / 100, processes=processes)
    seconds = time.perf_counter() - start
    with open(out, "w") as f:
        for j, reaction in zip(columns, reactions):
            f.write("%d\t%.12g\t%.12g\n" % (j, table.at[reaction.id, "minimum"],
                                              table.at[reaction.id, "maximum"]))
    print("%.3f" % seconds)


if __name__ == "__main__":
    main()
