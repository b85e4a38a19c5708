"""Drop-ins for cobrapy 0.26's flux_variability_analysis,
find_blocked_reactions, find_essential_genes, find_essential_reactions and
its single and double gene and reaction deletions, on quarvel's engine:
same signatures, same results, so that changing the import is enough:

    from quarvel.cobra import flux_variability_analysis, single_gene_deletion

They read the cobra model's current bounds, objective and direction
(inside `with model:` blocks too) and hold the objective as cobrapy does:
at fraction_of_optimum times the optimum, as a lower bound when
maximising and an upper bound when minimising. processes is the number
of threads. Constraints added to the solver with add_cons_vars are
analysed as further rows when they are linear in the fluxes; any other
addition is refused with ValueError.
"""

import math
import numbers
import warnings

import numpy as np
import scipy.sparse

from . import _quarvel
from .analysis import (as_quarvel_model, check_status, checked_fraction, no_optimum_error, reaction_columns,
                       result_frame, thread_count)
from .cobra_model import from_cobra, is_cobra_model
from .deletions import (double_gene_deletion, double_reaction_deletion, find_essential_genes,  # noqa: F401
                        find_essential_reactions, single_gene_deletion, single_reaction_deletion)
from .errors import Infeasible
from .model import Model, lp_model
from .pfba import pfba_fva
from .progress import progress_bar


def flux_variability_analysis(model, reaction_list=None, loopless=False, fraction_of_optimum=1.0,
                              pfba_factor=None, processes=None):
    """Minimum and maximum flux of each reaction of reaction_list (ids or
    cobra Reactions; None: every reaction) with the objective held at
    fraction_of_optimum of its optimum: a pandas.DataFrame indexed by
    reaction id with the columns minimum and maximum, as cobrapy's.
    loopless gives the ranges over loop-free flux vectors (exact, with the
    objective held at fraction_of_optimum of the loopless optimum).
    pfba_factor bounds the sum of |flux| over every reaction by that
    factor times its smallest value under the held objective.
    A model without optimum raises quarvel.Infeasible or quarvel.Unbounded
    (cobra.exceptions.Infeasible and Unbounded)."""
    caller = "flux_variability_analysis"
    qmodel, lp, columns, threads = _prepare(model, reaction_list, processes, caller)
    fraction = checked_fraction(fraction_of_optimum, caller)
    _check_pfba_factor(pfba_factor, loopless, caller)
    with progress_bar(False, "loopless FVA" if loopless else "FVA") as progress:
        if loopless:
            result = _quarvel.run_loopless(lp, columns, 100 * fraction, threads, "auto", False, progress)
        else:
            result = _held_fva(lp, qmodel, columns, fraction, threads, progress, caller, pfba_factor)
    check_status(result, qmodel, caller)
    return result_frame(result, qmodel, columns)[["minimum", "maximum"]]


def find_blocked_reactions(model, reaction_list=None, zero_cutoff=None, open_exchanges=False, processes=None):
    """Ids of the reactions of reaction_list (None: every reaction) whose
    flux cannot leave (-zero_cutoff, zero_cutoff), in the list's order, as
    cobrapy's. For a cobra.Model, as cobrapy: the objective held at no
    less than zero (no more, when minimising), zero_cutoff None for the
    model's tolerance, open_exchanges widens the bounds of its exchanges
    (not sinks or demands) to at least (-1000, 1000). For a
    quarvel.Model or a file: the objective ignored, zero_cutoff None for
    1e-9, open_exchanges opens every reaction of one metabolite to the
    model's largest bound."""
    caller = "find_blocked_reactions"
    cobra_model = is_cobra_model(model)
    qmodel, constant = as_quarvel_model(model, caller)
    tolerance = model.tolerance if cobra_model else 0.0
    if zero_cutoff is None:
        zero_cutoff = model.tolerance if cobra_model else 1e-9
    elif (isinstance(zero_cutoff, bool) or not isinstance(zero_cutoff, numbers.Real)
          or not tolerance <= zero_cutoff < math.inf):
        raise ValueError("%s: zero_cutoff is %r; it must be a finite number no smaller than %s"
                         % (caller, zero_cutoff, "the model's tolerance %g" % tolerance if cobra_model else "0"))
    columns = reaction_columns(qmodel, reaction_list, caller)
    threads = thread_count(processes, "processes", caller)
    if cobra_model:
        qmodel = _as_cobrapy_blocks(qmodel, constant, model, open_exchanges)
    with progress_bar(False, "blocked reactions", "reactions") as progress:
        result = _quarvel.find_blocked(lp_model(qmodel), columns, float(zero_cutoff),
                                       bool(open_exchanges) and not cobra_model, threads, "auto", progress)
    if result["status"] == 2:
        raise _undecided(qmodel, result["failed_columns"], caller)
    blocked = set(result["blocked"].tolist())
    return [qmodel.rxns[j] for j in columns if j in blocked]


def _as_cobrapy_blocks(qmodel, constant, model, open_exchanges):
    """The model as cobrapy's find_blocked_reactions analyses it: its
    exchanges opened, and its objective (with its constant) held at no
    less than 0 when maximising, no more when minimising."""
    qmodel = qmodel.copy()
    if open_exchanges:
        where = {r: j for j, r in enumerate(qmodel.rxns)}
        for reaction in model.exchanges:
            j = where[reaction.id]
            qmodel.lb[j] = min(qmodel.lb[j], -1000)
            qmodel.ub[j] = max(qmodel.ub[j], 1000)
    if np.any(qmodel.c):
        held = scipy.sparse.vstack([qmodel.S, scipy.sparse.csc_matrix(qmodel.c.reshape(1, -1))], format="csc")
        sense = "G" if qmodel.osense == -1 else "L"
        qmodel = Model(held, qmodel.c, qmodel.lb, qmodel.ub, np.append(qmodel.b, -constant),
                       qmodel.csense + sense, qmodel.osense, qmodel.rxns, None)
    return qmodel


def _undecided(qmodel, failed, caller):
    """Infeasible for a model without any flux vector, else RuntimeError
    naming the reactions whose problems were not solved."""
    error = no_optimum_error(qmodel, caller)
    if isinstance(error, Infeasible):
        return error
    names = [qmodel.rxns[j] for j in failed]
    return RuntimeError("%s: the solver found no answer for %d reaction(s) (%s); they are neither blocked nor "
                        "unblocked" % (caller, len(names), ", ".join(names[:5]) + (", ..." if len(names) > 5 else "")))


def _check_pfba_factor(pfba_factor, loopless, caller):
    if pfba_factor is None:
        return
    if isinstance(pfba_factor, bool) or not isinstance(pfba_factor, numbers.Real) or not pfba_factor > 0:
        raise ValueError("%s: pfba_factor is %r; it must be a positive number" % (caller, pfba_factor))
    if loopless:
        raise ValueError("%s: loopless FVA does not take pfba_factor" % caller)
    if pfba_factor < 1:  # as cobrapy warns
        warnings.warn("The 'pfba_factor' should be larger or equal to 1.", UserWarning, stacklevel=3)


def _prepare(model, reaction_list, processes, caller):
    if not is_cobra_model(model):
        raise TypeError("%s: model must be a cobra.Model, not %s" % (caller, type(model).__name__))
    qmodel, constant = from_cobra(model)
    qmodel.objective_constant = constant
    columns = reaction_columns(qmodel, reaction_list, caller)
    return qmodel, lp_model(qmodel), columns, thread_count(processes, "processes", caller)


def _held_fva(lp, qmodel, columns, fraction, threads, progress, caller, pfba_factor=None):
    """The optimum z first, then the sweep with c'v held at fraction of z
    (of c'v + constant, when the objective has one), as cobrapy holds it;
    the sweep starts from the optimum's basis. With pfba_factor, the
    total flux bounded too."""
    optimum = _quarvel.run_fva(lp, np.zeros(0, dtype=np.int32), 100.0, None, threads, "auto", True, None, None)
    if optimum["status"] == 1:
        raise no_optimum_error(qmodel, caller)
    constant = qmodel.objective_constant
    held = fraction * (optimum["objective"] + constant) - constant
    if pfba_factor is not None:
        result = pfba_fva(qmodel, columns, fraction, optimum["objective"], held, constant, pfba_factor, threads,
                          progress, caller)
        if result["status"] == 1:
            raise Infeasible("%s: no flux vector holds the objective and bounds the total flux" % caller)
        result["objective"], result["held_target"] = optimum["objective"], held
        return result
    result = _quarvel.run_fva(lp, columns, 100.0, held, threads, optimum["solver"], False,
                              optimum["known_optimum"], progress)
    result["objective"] = optimum["objective"]
    return result
