"""quarvel.cobra.flux_variability_analysis against cobrapy's own, on the
same cobra.Model object, every reaction at 90 %, on one core and on every
core, side by side in one run; and quarvel.fva against Octave's fva on
the same model, for the binding's overhead. Writes the table to OUT.

cobrapy solves with GLPK (its default); quarvel with the solver its
engine picks for the model's size (GLPK for iJO1366, CLP for Recon3D).
The one-core cobrapy run of the largest model is started first in a
process of its own and runs beside the other one-core runs (each on its
own core); every run on all cores runs alone.

usage: python3 python_cobrapy.py BUILD OUT [MODEL ...]
"""
import json
import os
import subprocess
import sys
import tempfile
import time

MODELS = ["iJO1366", "Recon3D"]
FRACTION = 0.9


def load(name):
    import cobra
    model = cobra.io.load_matlab_model(os.path.join(ROOT, "models", name + ".mat"))
    model.solver = "glpk"
    return model


def timed(run):
    """(seconds, result) of the median of up to five runs while one
    takes under two seconds, else of one run."""
    times, result = [], None
    while not times or (times[0] < 2 and len(times) < 5):
        started = time.perf_counter()
        result = run()
        times.append(time.perf_counter() - started)
    times.sort()
    return times[len(times) // 2], result


def cobrapy_run(name, processes):
    from cobra.flux_analysis import flux_variability_analysis
    model = load(name)
    return timed(lambda: flux_variability_analysis(model, fraction_of_optimum=FRACTION, processes=processes))


def quarvel_run(name, processes):
    from quarvel.cobra import flux_variability_analysis
    model = load(name)
    return timed(lambda: flux_variability_analysis(model, fraction_of_optimum=FRACTION, processes=processes))


def quarvel_glpk_run(name, processes):
    """quarvel.fva on the same cobra.Model, on GLPK as cobrapy: at 90 %
    of a positive optimum the engine's hold rule holds the same value."""
    import quarvel
    model = load(name)
    return timed(lambda: quarvel.fva(model, fraction_of_optimum=FRACTION, threads=processes, solver="glpk",
                                     quiet=True))


def difference(a, b):
    """max |a - b| / max(1, |b|) over every minimum and maximum."""
    a = a.loc[b.index]
    return float(((a - b).abs() / b.abs().clip(lower=1)).max().max())


def octave_seconds(name, cores):
    """Octave's fva on the model read by fvaread, every reaction at 90 %,
    timed inside Octave (reading excluded)."""
    script = ("addpath('%s'); m = fvaread('%s'); r = fva(m, 'percent', 90, 'threads', %d, 'progress', false); "
              "tic; r = fva(m, 'percent', 90, 'threads', %d, 'progress', false); printf('%%.6f\\n', toc);"
              % (os.path.join(BUILD, "octave"), os.path.join(ROOT, "models", name + ".mat"), cores, cores))
    out = subprocess.run(["octave-cli", "--norc", "--no-history", "--quiet", "--eval", script],
                         capture_output=True, text=True, check=True).stdout
    return float(out.strip().splitlines()[-1])


def binding_seconds(name, cores):
    import quarvel
    model = quarvel.read_model(os.path.join(ROOT, "models", name + ".mat"))
    quarvel.fva(model, fraction_of_optimum=FRACTION, threads=cores, quiet=True)
    return timed(lambda: quarvel.fva(model, fraction_of_optimum=FRACTION, threads=cores, quiet=True))[0]


def main():
    if sys.argv[1] == "--cobrapy-one-core":  # the process started beside the others
        seconds, ranges = cobrapy_run(sys.argv[2], 1)
        ranges.to_csv(sys.argv[3])
        print(seconds)
        return
    out = sys.argv[2]
    models = sys.argv[3:] or MODELS
    import pandas as pd
    import quarvel._quarvel
    cores = quarvel._quarvel.available_cores()
    load_at_start = " ".join(open("/proc/loadavg").read().split()[:3])
    largest = models[-1]
    beside_csv = os.path.join(tempfile.mkdtemp(), largest + ".cobrapy1.csv")
    beside = subprocess.Popen([sys.executable, __file__, "--cobrapy-one-core", largest, beside_csv],
                              stdout=subprocess.PIPE, text=True)
    rows = {}
    for name in models:
        rows[(name, 1)] = [quarvel_run(name, 1), quarvel_glpk_run(name, 1)]
        if name != largest:
            rows[(name, 1)].append(cobrapy_run(name, 1))
        print(name, 1, rows[(name, 1)][0][0], flush=True)
    seconds = float(beside.communicate()[0].strip().splitlines()[-1])
    rows[(largest, 1)].append((seconds, pd.read_csv(beside_csv, index_col=0)))
    for name in models:
        rows[(name, cores)] = [quarvel_run(name, cores), quarvel_glpk_run(name, cores), cobrapy_run(name, cores)]
        print(name, cores, [r[0] for r in rows[(name, cores)]], flush=True)
    lines = ["# quarvel.cobra against cobrapy", "",
             "Machine: %d cores for this process, %s; %s; load averages %s at the start, %s at the end."
             % (cores, cpu_name(), time.strftime("%Y-%m-%d %H:%M UTC", time.gmtime()), load_at_start,
                " ".join(open("/proc/loadavg").read().split()[:3])),
             "", "`flux_variability_analysis(model, fraction_of_optimum=0.9, processes=P)` on the same",
             "cobra.Model object (loaded from models/NAME.mat, `model.solver = 'glpk'`), every reaction;",
             "quarvel.cobra's and then cobrapy 0.26's. Wall-clock seconds, the median of five where a",
             "run takes under 2 s. cobrapy solves with GLPK; quarvel with the solver its engine picks",
             "for the model's size (GLPK below 7,000 reactions, CLP above). The one-core runs of one",
             "model run at the same time, each on its own core; every other run runs alone.",
             "The GLPK columns: `quarvel.fva(model, fraction_of_optimum=0.9, threads=P, solver='glpk')`",
             "on the same object, cobrapy's solver.", "",
             "| model | processes | quarvel.cobra s | cobrapy s | cobrapy / quarvel | quarvel on GLPK s "
             "| cobrapy / quarvel on GLPK | largest difference |",
             "|---|---|---|---|---|---|---|---|"]
    for name in models:
        for p in (1, cores):
            (qs, qr), (gs, _), (cs, cr) = rows[(name, p)]
            lines.append("| %s | %d | %.3g | %.3g | %.1f x | %.3g | %.1f x | %.1e |"
                         % (name, p, qs, cs, cs / qs, gs, cs / gs, difference(qr, cr)))
    lines += ["", "Largest difference: max |quarvel - cobrapy| / max(1, |cobrapy|) over every minimum and maximum.",
              "", "## The binding's overhead", "",
              "`quarvel.fva(model, fraction_of_optimum=0.9, threads=T)` on a quarvel.Model against Octave's",
              "`fva(model, 'percent', 90, 'threads', T)` on the struct fvaread gives, the same engine and",
              "solver; each after one untimed run, reading excluded.", "",
              "| model | threads | quarvel.fva s | Octave fva s | quarvel / Octave |", "|---|---|---|---|---|"]
    for name in models:
        q, o = binding_seconds(name, cores), octave_seconds(name, cores)
        lines.append("| %s | %d | %.3g | %.3g | %.3f |" % (name, cores, q, o, q / o))
    text = "\n".join(lines) + "\n"
    with open(out, "w") as f:
        f.write(text)
    print(text)


def cpu_name():
    for line in open("/proc/cpuinfo"):
        if line.startswith("model name"):
            return line.split(":", 1)[1].strip()
    return "unknown CPU"


ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
BUILD = os.path.abspath(sys.argv[1]) if len(sys.argv) > 1 and not sys.argv[1].startswith("--") else os.path.join(ROOT, "build")
sys.path.insert(0, os.path.join(BUILD, "python"))

if __name__ == "__main__":
    main()
