"""The analyses around FVA in quarvel.cobra against cobrapy 0.26, on the
same cobra.Model object (read from models/source/NAME.xml.gz, which holds
the gene rules; `model.solver = 'glpk'`): blocked reactions, single gene
deletions of every gene, single reaction deletions of every reaction,
and FVA at 90 % under 20 conditions (media, knock-outs, a forced flux),
on one core and on every core, side by side in one run. Writes the table
to OUT.

Every measurement runs in a process of its own. The one-core cobrapy
runs run at the same time, each pinned to a core of its own, beside one
process that runs quarvel's one-core runs one after the other on a
further core; every run on all cores runs alone.

usage: python3 analyses_cobrapy.py BUILD OUT [MODEL ...]
"""
import os
import pickle
import subprocess
import sys
import tempfile
import time

from python_cobrapy import cpu_name, timed

MODELS = ["iJO1366", "Recon3D"]
TASKS = ["blocked", "genes", "reactions", "conditions"]
TASK_NAMES = {"blocked": "blocked reactions", "genes": "single gene deletions",
              "reactions": "single reaction deletions", "conditions": "FVA under 20 conditions"}
FRACTION = 0.9
# cobrapy's FVA of Recon3D takes minutes a condition: it runs on every
# CONDITION_STEP-th condition, and its time is scaled to the 20.
CONDITION_STEP = {("Recon3D", 1): 10, ("Recon3D", "all"): 10}


def uptake(exchange, rate):
    return {exchange: (-rate, 1000.0)}


def carbon_source(glucose, exchange):
    return {glucose: (0.0, 1000.0), exchange: (-10.0, 1000.0)}


def knockout(reaction):
    return ("no " + reaction, {reaction: (0.0, 0.0)})


def conditions_of(name):
    """20 conditions as (name, {reaction: (lower, upper)})."""
    glucose, oxygen = "EX_glc__D_e", "EX_o2_e"
    if name == "iJO1366":
        media = [("as published", {}), ("glucose 5", uptake(glucose, 5)), ("glucose 20", uptake(glucose, 20)),
                 ("anaerobic", uptake(oxygen, 0)), ("oxygen 5", uptake(oxygen, 5))]
        media += [(source, carbon_source(glucose, "EX_%s_e" % source))
                  for source in ("glyc", "ac", "succ", "lac__D", "fru", "pyr", "xyl__D")]
        media += [("ammonium 1", uptake("EX_nh4_e", 1)), ("phosphate 1", uptake("EX_pi_e", 1))]
        return media + [knockout(r) for r in ("PGI", "G6PDH2r", "PFK", "CS", "SUCDi")] + [
            ("ATPM 20", {"ATPM": (20.0, 1000.0)})]
    media = [("as published", {}), ("glucose 1", uptake(glucose, 1)), ("glucose 5", uptake(glucose, 5)),
             ("glucose 20", uptake(glucose, 20)), ("anaerobic", uptake(oxygen, 0)), ("oxygen 10", uptake(oxygen, 10)),
             ("no glutamine", uptake("EX_gln__L_e", 0)), ("ATPM 100", {"ATPM": (100.0, 1000.0)})]
    return media + [knockout(r) for r in ("PGI", "PFK", "CSm", "PDHm", "GAPD", "ATPS4mi", "HEX1", "LDH_L",
                                          "G6PDH2r", "ICDHxm", "AKGDm", "ENO")]


def load(name):
    import logging
    import cobra
    logging.getLogger("cobra").setLevel(logging.ERROR)
    model = cobra.io.read_sbml_model(os.path.join(ROOT, "models", "source", name + ".xml.gz"))
    model.solver = "glpk"
    return model


def cobrapy_conditions(model, conditions, processes):
    from cobra.exceptions import OptimizationError
    from cobra.flux_analysis import flux_variability_analysis
    ranges = {}
    for name, changes in conditions:
        with model:
            for reaction, bounds in changes.items():
                model.reactions.get_by_id(reaction).bounds = bounds
            try:
                ranges[name] = flux_variability_analysis(model, fraction_of_optimum=FRACTION, processes=processes)
            except OptimizationError:
                ranges[name] = None
    return ranges


def task_run(implementation, name, task, processes):
    """(seconds, result, conditions run) of one task on a freshly read
    model."""
    model = load(name)
    conditions = conditions_of(name)
    if implementation == "quarvel":
        import quarvel
        import quarvel.cobra as tool
        if task == "conditions":
            return timed(lambda: quarvel.conditions_fva(model, conditions, fraction_of_optimum=FRACTION,
                                                        threads=processes, quiet=True)) + (len(conditions),)
    else:
        import cobra.flux_analysis as tool
        if task == "conditions":
            step = CONDITION_STEP.get((name, 1 if processes == 1 else "all"), 1)
            seconds, ranges = timed(lambda: cobrapy_conditions(model, conditions[::step], processes))
            return seconds * step, ranges, len(conditions[::step])
    run = {"blocked": lambda: tool.find_blocked_reactions(model, processes=processes),
           "genes": lambda: tool.single_gene_deletion(model, processes=processes),
           "reactions": lambda: tool.single_reaction_deletion(model, processes=processes)}[task]
    return timed(run) + (None,)


def measure(implementation, name, task, processes, core, out):
    if core is not None:
        os.sched_setaffinity(0, {core})
    with open(out, "wb") as f:
        pickle.dump(task_run(implementation, name, task, processes), f)


def difference(task, ours, theirs):
    """What differs between the two results: blocked reactions not in
    both; else the largest |ours - cobrapy| / max(1, |cobrapy|) of the
    growths (a status apart counts as infinite) or of the ranges."""
    import numpy as np
    if task == "blocked":
        apart = len(set(ours) ^ set(theirs))
        return "same %d" % len(theirs) if apart == 0 else "%d apart" % apart
    if task == "conditions":
        worst = 0.0
        for condition, frame in theirs.items():
            mine = ours[condition]
            if frame is None:
                worst = worst if mine.isna().all().all() else np.inf
                continue
            worst = max(worst, float(((mine[["minimum", "maximum"]].loc[frame.index] - frame).abs()
                                      / frame.abs().clip(lower=1)).max().max()))
        return "%.1e" % worst
    rows = {frozenset(i): (g, s) for i, g, s in ours.itertuples(index=False)}
    worst = 0.0
    for ids, growth, status in theirs.itertuples(index=False):
        g, s = rows.get(frozenset(ids), (np.nan, "missing"))
        if s != status:
            worst = np.inf
        elif not np.isnan(growth):
            worst = max(worst, abs(g - growth) / max(1.0, abs(growth)))
    return "%.1e" % worst


def spawn(implementation, name, task, processes, core, folder):
    out = os.path.join(folder, "%s-%s-%s-%d.pickle" % (implementation, name, task, processes))
    command = [sys.executable, __file__, BUILD, "--measure", implementation, name, task, str(processes),
               "-" if core is None else str(core), out]
    return subprocess.Popen(command), out


def read(out):
    with open(out, "rb") as f:
        return pickle.load(f)


def quarvel_one_core(models, folder, core):
    """quarvel's one-core runs, one after the other, on one core."""
    outs = {}
    for name in models:
        for task in TASKS:
            process, outs[(name, task)] = spawn("quarvel", name, task, 1, core, folder)
            if process.wait() != 0:
                sys.exit("analyses_cobrapy: quarvel's %s on %s failed" % (task, name))
    return outs


def main():
    if sys.argv[2] == "--measure":
        implementation, name, task, processes, core, out = sys.argv[3:9]
        measure(implementation, name, task, int(processes), None if core == "-" else int(core), out)
        return
    out = sys.argv[2]
    models = sys.argv[3:] or MODELS
    sys.path.insert(0, os.path.join(BUILD, "python"))
    import quarvel._quarvel
    cores = quarvel._quarvel.available_cores()
    allowed = sorted(os.sched_getaffinity(0))
    folder = tempfile.mkdtemp()
    load_at_start = " ".join(open("/proc/loadavg").read().split()[:3])
    started = time.time()
    # One core: every cobrapy run on a core of its own, quarvel's beside.
    jobs = [(name, task) for name in models for task in TASKS]
    if len(jobs) + 1 > len(allowed):
        sys.exit("analyses_cobrapy: %d one-core runs need %d cores; %d are free"
                 % (len(jobs), len(jobs) + 1, len(allowed)))
    beside = {job: spawn("cobrapy", job[0], job[1], 1, allowed[k], folder) for k, job in enumerate(jobs)}
    mine = quarvel_one_core(models, folder, allowed[len(jobs)])
    results = {}
    for job, (process, path) in beside.items():
        if process.wait() != 0:
            sys.exit("analyses_cobrapy: cobrapy's %s on %s failed" % (job[1], job[0]))
        results[job + (1,)] = (read(mine[job]), read(path))
    print("one core done after %.0f s" % (time.time() - started), flush=True)
    for name, task in jobs:
        pair = []
        for implementation in ("quarvel", "cobrapy"):
            process, path = spawn(implementation, name, task, cores, None, folder)
            if process.wait() != 0:
                sys.exit("analyses_cobrapy: %s's %s on %s failed" % (implementation, task, name))
            pair.append(read(path))
        results[(name, task, cores)] = tuple(pair)
        print(name, task, cores, [p[0] for p in pair], flush=True)
    write_table(out, models, cores, results, load_at_start, time.time() - started)


def write_table(out, models, cores, results, load_at_start, seconds):
    lines = ["# The analyses in quarvel.cobra against cobrapy", "",
             "Machine: %d cores for this process, %s; %s; load averages %s at the start, %s at the end; "
             "%.0f s in all." % (cores, cpu_name(), time.strftime("%Y-%m-%d %H:%M UTC", time.gmtime()),
                                 load_at_start, " ".join(open("/proc/loadavg").read().split()[:3]), seconds),
             "", "The same cobra.Model object (read from models/source/NAME.xml.gz, `model.solver = 'glpk'`)",
             "for quarvel.cobra's functions and cobrapy 0.26's, `processes=P`: `find_blocked_reactions(model)`,",
             "`single_gene_deletion(model)` (every gene), `single_reaction_deletion(model)` (every reaction),",
             "and FVA of every reaction at 90 % under each of 20 conditions (bench/analyses_cobrapy.py lists",
             "them: media, knock-outs, a forced flux): `quarvel.conditions_fva(model, conditions, 0.9,",
             "threads=P)` against cobrapy's `flux_variability_analysis` in a `with model:` block per condition.",
             "Wall-clock seconds, the median of five where a run takes under 2 s, reading excluded.",
             "cobrapy solves with GLPK; quarvel with the solver its engine picks for the model's size",
             "(GLPK below 7,000 reactions, CLP above). The one-core runs run at the same time, each",
             "pinned to a core of its own; every run on all cores runs alone.", "",
             "| model | analysis | processes | quarvel s | cobrapy s | cobrapy / quarvel | difference |",
             "|---|---|---|---|---|---|---|"]
    notes = []
    for name in models:
        for task in TASKS:
            for p in (1, cores):
                (qs, qr, _), (cs, cr, ran) = results[(name, task, p)]
                scaled = ""
                if task == "conditions" and ran != len(qr):
                    scaled = " (%d of 20, x %g)" % (ran, 20 / ran)
                    notes.append("%s, processes %d: cobrapy ran %d of the 20 conditions; its time is scaled by %g."
                                 % (name, p, ran, 20 / ran))
                lines.append("| %s | %s | %d | %.3g | %.3g%s | %.1f x | %s |"
                             % (name, TASK_NAMES[task], p, qs, cs, scaled, cs / qs, difference(task, qr, cr)))
    lines += ["", "Difference: for blocked reactions, how many are in one list and not the other; else the",
              "largest |quarvel - cobrapy| / max(1, |cobrapy|) over every growth (inf: a status apart) or",
              "every minimum and maximum of the conditions cobrapy ran."]
    if notes:
        lines += [""] + notes
    text = "\n".join(lines) + "\n"
    with open(out, "w") as f:
        f.write(text)
    print(text)


ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
BUILD = os.path.abspath(sys.argv[1]) if len(sys.argv) > 1 else os.path.join(ROOT, "build")
sys.path.insert(0, os.path.join(BUILD, "python"))

if __name__ == "__main__":
    main()
