"""quarvel.fva: flux variability analysis on the project's C++ engine."""

import numbers
import os
import warnings

import numpy as np
import pandas as pd

from . import _quarvel
from .cobra_model import from_cobra, is_cobra_model
from .errors import Infeasible, Unbounded
from .model import Model, lp_model, read_model
from .progress import progress_bar


def fva(model, reactions=None, fraction_of_optimum=1.0, loopless=False, threads=None, solver=None,
        flux_vectors=False, quiet=False):
    """The smallest and largest flux of each listed reaction while the
    objective is held at fraction_of_optimum of its optimum.

    model: a file name (SBML .xml/.xml.gz, JSON .json/.json.gz, COBRA .mat),
    a quarvel.Model or a cobra.Model (its current bounds, objective and
    direction).
    reactions: None (every reaction), or ids, cobra Reactions or 0-based
    column numbers. The objective is held by the engine's rule: c'v >=
    z - (1 - f)|z| when maximising (c'v <= z + (1 - f)|z| when
    minimising), never nearer z than 1e-7 max(1, |z|). loopless: ranges
    over loop-free flux vectors, at fraction_of_optimum of the loopless
    optimum. threads: None for every core the process may use. solver:
    'glpk', 'clp' or None, the one measured faster for the model's size.

    Returns a pandas.DataFrame indexed by reaction id with the columns
    minimum and maximum; df.attrs holds objective (the optimum z),
    held_value (the bound of the held-objective row), status (0 done, 2
    some ends not solved: NaN, with a RuntimeWarning), message and solver,
    and with flux_vectors optimum_flux (a Series) and minimum_flux,
    maximum_flux (DataFrames: one column per listed reaction). A model
    without an optimum raises quarvel.Infeasible or quarvel.Unbounded.
    """
    qmodel, _ = as_quarvel_model(model, "fva")
    columns = reaction_columns(qmodel, reactions, "fva")
    fraction = checked_fraction(fraction_of_optimum, "fva")
    lp = lp_model(qmodel)
    options = dict(threads=thread_count(threads, "threads", "fva"), solver=solver_name(solver, "fva"),
                   flux_vectors=bool(flux_vectors))
    with progress_bar(quiet, "loopless FVA" if loopless else "FVA") as progress:
        if loopless:
            result = _quarvel.run_loopless(lp, columns, 100 * fraction, progress=progress, **options)
        else:
            result = _quarvel.run_fva(lp, columns, 100 * fraction, None, known_optimum=None,
                                      progress=progress, **options)
    check_status(result, qmodel, "fva")
    return result_frame(result, qmodel, columns)


def conditions_fva(model, conditions, reactions=None, fraction_of_optimum=1.0, threads=None, solver=None,
                   quiet=False):
    """fva of the model under each of several conditions (media,
    knock-outs, forced fluxes) in one call, the conditions sharing the
    threads; each has its own optimum and held objective.

    conditions: a dict {name: changes} or a list of (name, changes), where
    changes maps reactions (ids, cobra Reactions or 0-based numbers) to
    new bounds: a pair (lower, upper), or one number to fix the flux.
    The other arguments are fva's.

    Returns a dict {name: DataFrame} in the conditions' order, each frame
    as fva's. A condition under which the model has no optimum gets NaN
    ranges, status 1 and its message in attrs, and a RuntimeWarning; the
    others still run.
    """
    caller = "conditions_fva"
    qmodel, _ = as_quarvel_model(model, caller)
    columns = reaction_columns(qmodel, reactions, caller)
    fraction = checked_fraction(fraction_of_optimum, caller)
    changes = condition_changes(qmodel, conditions, caller)
    lp = lp_model(qmodel)
    with progress_bar(quiet, "FVA under conditions") as progress:
        results = _quarvel.run_conditions(lp, changes, columns, 100 * fraction, thread_count(threads, "threads", caller),
                                          solver_name(solver, caller), progress)
    frames = {}
    for (name, _, _, _), result in zip(changes, results):
        where = "%s: condition %r" % (caller, name)
        if result["status"] == 1:
            warnings.warn("%s: %s" % (where, result["message"]), RuntimeWarning, stacklevel=2)
        else:
            check_status(result, qmodel, where)
        frames[name] = result_frame(result, qmodel, columns)
    return frames


def condition_changes(model, conditions, caller):
    """The conditions as (name, columns, lower, upper) with their bounds
    checked."""
    items = conditions.items() if isinstance(conditions, dict) else conditions
    try:
        items = list(items)
    except TypeError:
        raise TypeError("%s: conditions must be a dict {name: changes} or a list of (name, changes), not %s"
                        % (caller, type(conditions).__name__)) from None
    if not items:
        raise ValueError("%s: conditions is empty; give at least one" % caller)
    out, names = [], set()
    for item in items:
        if not (isinstance(item, tuple) and len(item) == 2 and isinstance(item[0], str)):
            raise TypeError("%s: each condition is a pair (name, changes) with a name that is a string, not %r"
                            % (caller, item))
        name, changed = item
        if name in names:
            raise ValueError("%s: condition %r is given twice" % (caller, name))
        names.add(name)
        if not isinstance(changed, dict):
            raise TypeError("%s: condition %r: changes must be a dict {reaction: bounds}, not %s"
                            % (caller, name, type(changed).__name__))
        columns = reaction_columns(model, list(changed), "%s: condition %r" % (caller, name))
        lower, upper = [], []
        for reaction, bounds in changed.items():
            low, up = condition_bounds(bounds, "%s: condition %r, reaction %s"
                                       % (caller, name, getattr(reaction, "id", reaction)))
            lower.append(low)
            upper.append(up)
        out.append((name, columns, np.array(lower, dtype=float), np.array(upper, dtype=float)))
    return out


def condition_bounds(bounds, where):
    if isinstance(bounds, numbers.Real) and not isinstance(bounds, bool):
        bounds = (bounds, bounds)
    try:
        low, up = (float(b) for b in bounds)
    except (TypeError, ValueError):
        raise TypeError("%s: bounds are a pair (lower, upper) or one number, not %r" % (where, bounds)) from None
    if np.isnan(low) or np.isnan(up) or low > up or low == np.inf or up == -np.inf:
        raise ValueError("%s: bounds (%r, %r) leave no flux; the lower bound must be at most the upper"
                         % (where, low, up))
    return low, up


def as_quarvel_model(model, caller):
    """(quarvel Model, objective constant) of a path, Model or cobra.Model."""
    if isinstance(model, Model):
        return model, 0.0
    if isinstance(model, (str, os.PathLike)):
        return read_model(model), 0.0
    if is_cobra_model(model):
        return from_cobra(model)
    raise TypeError("%s: model must be a file name, a quarvel.Model or a cobra.Model, not %s"
                    % (caller, type(model).__name__))


def reaction_columns(model, reactions, caller):
    """0-based columns (an int32 array) of the listed reactions."""
    if reactions is None:
        return np.arange(len(model.rxns), dtype=np.int32)
    if isinstance(reactions, (str, numbers.Integral)) or hasattr(reactions, "id"):
        reactions = [reactions]
    elif not hasattr(reactions, "__iter__"):
        raise TypeError("%s: reactions must be ids, cobra Reactions or 0-based numbers (one, or a list), not %s"
                        % (caller, type(reactions).__name__))
    where = {rxn: j for j, rxn in enumerate(model.rxns)}
    columns = []
    for r in reactions:
        if hasattr(r, "id") and not isinstance(r, str):
            r = r.id
        if isinstance(r, str):
            if r not in where:
                raise ValueError("%s: reaction %r is not in the model" % (caller, r))
            columns.append(where[r])
        elif isinstance(r, numbers.Integral) and not isinstance(r, bool):
            if not 0 <= r < len(model.rxns):
                raise ValueError("%s: reaction number %d is outside 0 to %d" % (caller, r, len(model.rxns) - 1))
            columns.append(int(r))
        else:
            raise TypeError("%s: reactions are named by id, cobra Reaction or 0-based number, not %s"
                            % (caller, type(r).__name__))
    return np.array(columns, dtype=np.int32)


def checked_fraction(fraction, caller):
    if isinstance(fraction, bool) or not isinstance(fraction, numbers.Real) or not 0 <= fraction <= 1:
        raise ValueError("%s: fraction_of_optimum is %r; it must be a number from 0 to 1" % (caller, fraction))
    return float(fraction)


def thread_count(threads, name, caller):
    """0 (every core) for None, else a whole number of at least 1."""
    if threads is None:
        return 0
    if isinstance(threads, bool) or not isinstance(threads, numbers.Integral) or threads < 1:
        raise ValueError("%s: %s is %r; it must be a whole number of at least 1, or None for every core"
                         % (caller, name, threads))
    return int(threads)


def solver_name(solver, caller):
    if solver is None:
        return "auto"
    if solver not in ("glpk", "clp"):
        raise ValueError("%s: solver is %r; use 'glpk', 'clp' or None (the faster for the model's size)"
                         % (caller, solver))
    return solver


def check_status(result, model, caller):
    """Raises for a model without optimum or a cancelled run; warns for
    ends that were not solved (NaN)."""
    status = result["status"]
    if status == 1:
        raise no_optimum_error(model, caller)
    if status == 3:
        raise RuntimeError("%s: %s" % (caller, result["message"]))
    if status == 2:
        failed = result["failed_reaction"]
        which = " (column %d is reaction %s)" % (failed + 1, model.rxns[failed]) if 0 <= failed < len(model.rxns) else ""
        warnings.warn("%s: %s%s" % (caller, result["message"], which), RuntimeWarning, stacklevel=3)


def no_optimum_error(model, caller):
    """Infeasible or Unbounded: a model that is feasible without its
    objective is unbounded with it."""
    feasibility = model.copy()
    feasibility.c = np.zeros(len(model.rxns))
    check = _quarvel.run_fva(lp_model(feasibility), np.zeros(0, dtype=np.int32), 100.0, None, 1, "glpk",
                             False, None, None)
    if check["status"] == 0:
        return Unbounded("%s: the model's objective is unbounded: it has no finite optimum" % caller)
    return Infeasible("%s: the model is infeasible: no flux vector satisfies its constraints" % caller)


def result_frame(result, model, columns):
    ids = [model.rxns[j] for j in columns]
    frame = pd.DataFrame({"minimum": result["minimum"], "maximum": result["maximum"]}, index=ids)
    frame.attrs.update(objective=result["objective"], held_value=result["held_target"],
                       status=result["status"], message=result["message"], solver=result["solver"])
    if result.get("optimum_flux") is not None:
        frame.attrs["optimum_flux"] = pd.Series(result["optimum_flux"], index=model.rxns)
        for end in ("minimum_flux", "maximum_flux"):
            if result.get(end) is not None:
                frame.attrs[end] = pd.DataFrame(result[end], index=model.rxns, columns=ids)
    return frame
