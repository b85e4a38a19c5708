"""One timed cobrapy FVA of every reaction of a model at 90 % on GLPK, with
PROCESSES worker processes (a run of under 2 s made five times, the median
kept); appends a line to OUT as engine_measure.m does
and saves the ranges beside it for comparison.

usage: python3 engine_cobrapy.py MODEL PROCESSES OUT
"""
import sys
import time

import cobra
import numpy as np
from cobra.flux_analysis import flux_variability_analysis


def main():
    name, processes, out = sys.argv[1], int(sys.argv[2]), sys.argv[3]
    model = cobra.io.load_matlab_model("../models/%s.mat" % name)
    model.solver = "glpk"
    # A run of under two seconds is made five times and the median kept, as
    # engine_measure.m does: at that length one run moves with the machine.
    times = []
    while not times or (times[0] < 2 and len(times) < 5):
        started = time.time()
        ranges = flux_variability_analysis(model, fraction_of_optimum=0.9, processes=processes)
        times.append(time.time() - started)
    seconds = float(np.median(times))
    n = len(model.reactions)
    with open(out, "a") as f:
        f.write("%s cobrapy %d %.3f %d %d 0 0\n" % (name, processes, seconds, 2 * n, 2 * n))
    order = [r.id for r in model.reactions]
    np.savetxt("%s.%s.cobrapy.%d.txt" % (out, name, processes),
               ranges.loc[order, ["minimum", "maximum"]].to_numpy())


if __name__ == "__main__":
    main()
