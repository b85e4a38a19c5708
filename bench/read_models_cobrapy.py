"""Times cobrapy reading model files; appends lines to a tab-separated file:
way, model, median seconds, runs, what was read.

usage: read_models_cobrapy.py OUT ROUNDS NAME=FILE..."""
import logging
import statistics
import sys
import time

import cobra

logging.disable(logging.CRITICAL)  # cobrapy warns about every odd id


def read(path):
    if path.endswith(".mat"):
        return cobra.io.load_matlab_model(path)
    return cobra.io.read_sbml_model(path)


def main():
    out, rounds = sys.argv[1], int(sys.argv[2])
    with open(out, "a") as table:
        for pair in sys.argv[3:]:
            name, path = pair.split("=", 1)
            times = []
            for _ in range(rounds):
                start = time.perf_counter()
                model = read(path)
                times.append(time.perf_counter() - start)
            terms = sum(1 for r in model.reactions if r.objective_coefficient != 0)
            way = "cobrapy " + cobra.__version__
            table.write("%s\t%s\t%.3f\t%d\t%d reactions, %d objective term(s)\n"
                        % (way, name, statistics.median(times), rounds, len(model.reactions), terms))


if __name__ == "__main__":
    main()
