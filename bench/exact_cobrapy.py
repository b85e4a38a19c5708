"""cobrapy's FVA (GLPK, fraction_of_optimum 0.9 and 1.0) against the exact
reference (models/reference/exact_MODEL.tsv, rule "engine", which holds the
objective where cobrapy does for a positive maximum), on the reference's
reactions; appends lines to OUT as exact_compare.m does. A model whose
.mat file cobrapy cannot read is read from its source file.

usage: /usr/bin/python3 exact_cobrapy.py MODEL[,MODEL...] OUT
"""
import glob
import gzip
import math
import sys

import cobra
from cobra.flux_analysis import flux_variability_analysis


def reference_ends(name, percent):
    """The (reaction, end, exact) triples of the engine rule at percent."""
    ends = []
    with open("../models/reference/exact_%s.tsv" % name) as f:
        for line in f:
            fields = line.rstrip("\n").split("\t")
            if line.startswith("#") or fields[0] != "engine" or float(fields[1]) != percent:
                continue
            if fields[4] in ("min", "max") and fields[5] != "infeasible":
                ends.append((fields[3], fields[4], float(fields[5])))
    return ends


def read_model(name):
    """The model as cobrapy reads it: models/NAME.mat, or where cobrapy
    cannot read that, the file it was made from in models/source/; None
    when it reads neither."""
    paths = ["../models/%s.mat" % name] + glob.glob("../models/source/%s.*" % name)
    for path in paths:
        try:
            if path.endswith(".mat"):
                return cobra.io.load_matlab_model(path)
            if path.endswith(".json.gz"):
                with gzip.open(path, "rt") as f:
                    return cobra.io.load_json_model(f)
            if ".xml" in path:
                return cobra.io.read_sbml_model(path)
        except Exception as error:  # a file cobrapy cannot read
            print("%s: cobrapy cannot read %s: %s" % (name, path, error))
    return None


def errors(got, exact):
    """Largest error relative to max(1, |exact|) and how many pass 1e-7."""
    offs = []
    for g, e in zip(got, exact):
        if g == e:
            offs.append(0.0)
        elif math.isnan(g) or math.isinf(g) or math.isinf(e):
            offs.append(math.inf)
        else:
            offs.append(abs(g - e) / max(1.0, abs(e)))
    return max(offs, default=0.0), sum(off > 1e-7 for off in offs)


def main():
    names, out = sys.argv[1].split(","), sys.argv[2]
    with open(out, "a") as f:
        for name in names:
            model = read_model(name)
            if model is None:
                for percent in (90, 100):
                    f.write("%s\t%d\tcobrapy glpk\tunread\t0\t0\t0\n" % (name, percent))
                continue
            model.solver = "glpk"
            for percent in (90, 100):
                ends = reference_ends(name, percent)
                listed = sorted({reaction for reaction, _, _ in ends})
                status = 0
                try:
                    ranges = flux_variability_analysis(model, reaction_list=listed,
                                                       fraction_of_optimum=percent / 100,
                                                       processes=1)
                    got = [ranges.loc[r, "minimum" if end == "min" else "maximum"]
                           for r, end, _ in ends]
                except Exception as error:  # an infeasible model, or a solver failure
                    print("%s at %d %%: cobrapy failed: %s" % (name, percent, error))
                    got, status = [math.nan] * len(ends), 1
                worst, over = errors(got, [e for _, _, e in ends])
                f.write("%s\t%d\tcobrapy glpk\t%.3g\t%d\t%d\t%d\n"
                        % (name, percent, worst, over, len(ends), status))
                f.flush()


if __name__ == "__main__":
    main()
