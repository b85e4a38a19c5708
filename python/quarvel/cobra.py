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

import numbers
import warnings

import numpy as np

from . import _quarvel
from .analysis import (check_status, checked_fraction, no_optimum_error, reaction_columns,
                       result_frame, thread_count)
from .cobra_model import from_cobra, is_cobra_model
from .deletions import (double_gene_deletion, double_reaction_deletion, find_essential_genes,  # noqa: F401
                        find_essential_reactions, single_gene_deletion, single_reaction_deletion)
from .errors import Infeasible
from .model import lp_model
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
    flux cannot leave (-zero_cutoff, zero_cutoff), the objective held at
    no less than zero, as cobrapy's. zero_cutoff: None for the model's
    tolerance. open_exchanges: exchange bounds widened to at least
    (-1000, 1000) for the analysis."""
    caller = "find_blocked_reactions"
    if not is_cobra_model(model):
        raise TypeError("%s: model must be a cobra.Model, not %s" % (caller, type(model).__name__))
    if zero_cutoff is None:
        zero_cutoff = model.tolerance
    elif not isinstance(zero_cutoff, (int, float)) or isinstance(zero_cutoff, bool) or zero_cutoff < model.tolerance:
        raise ValueError("%s: zero_cutoff is %r; it must be a number no smaller than the model's tolerance %g"
                         % (caller, zero_cutoff, model.tolerance))
    with model:
        if open_exchanges:
            for reaction in model.exchanges:
                reaction.bounds = (min(reaction.lower_bound, -1000), max(reaction.upper_bound, 1000))
        ranges = flux_variability_analysis(model, reaction_list, fraction_of_optimum=0.0, processes=processes)
    return ranges[ranges.abs().max(axis=1) < zero_cutoff].index.tolist()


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
        result = pfba_fva(qmodel, columns, held, constant, pfba_factor, threads, progress)
        if result["status"] == 1:
            raise Infeasible("%s: no flux vector holds the objective and bounds the total flux" % caller)
        result["objective"], result["held_target"] = optimum["objective"], held
        return result
    result = _quarvel.run_fva(lp, columns, 100.0, held, threads, optimum["solver"], False,
                              optimum["known_optimum"], progress)
    result["objective"] = optimum["objective"]
    return result
