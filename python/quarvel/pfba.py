"""FVA within a factor of the smallest total flux, as cobrapy's
flux_variability_analysis(pfba_factor=...) asks for it: the C++
analyses build the model whose objective is held as cobrapy holds it
and whose total absolute flux is at most pfba_factor times its minimum
there; the engine sweeps it."""

import numpy as np

from . import _quarvel
from .errors import Infeasible
from .model import lp_model


def pfba_fva(model, columns, fraction, optimum, held, constant, pfba_factor, threads, progress, caller):
    """The engine's result for the listed columns of model (a quarvel
    Model whose optimum is optimum) with c'v held at cobrapy's fraction
    of c'v + constant (held), and the total flux within pfba_factor of
    its smallest value there."""
    percent = _percent_holding(fraction, optimum, constant, model.osense == -1, caller)
    bounded = _quarvel.pfba_bounded(lp_model(model), max(float(pfba_factor), 1.0), percent, "auto")
    if pfba_factor < 1:
        # No flux vector has less than the smallest total: no end has an answer.
        nothing = np.full(len(columns), np.nan)
        return dict(minimum=nothing, maximum=nothing.copy(), objective=bounded["optimum"], held_target=held,
                    status=2, failed_reaction=int(columns[0]) if len(columns) else -1, solver=bounded["solver"],
                    message="no flux vector has a total flux below pfba_factor %g times its smallest, %g"
                    % (pfba_factor, bounded["minimum_total"]))
    # Both holds are rows of the bounded model, whose objective is zero.
    return _quarvel.run_fva(bounded["model"], columns, 100.0, None, threads, bounded["solver"], False, None,
                            progress)


def _percent_holding(fraction, optimum, constant, maximising, caller):
    """The percent whose hold (c'v >= z - (1 - p/100)|z| when maximising,
    c'v <= z + (1 - p/100)|z| when minimising) is cobrapy's:
    c'v + constant >= fraction (z + constant) (<= when minimising)."""
    if fraction == 1 or optimum == 0 or (constant == 0 and (optimum > 0) == maximising):
        return 100.0 * fraction
    slack = (1 - fraction) * (optimum + constant) / abs(optimum)
    percent = 100.0 * (1 - (slack if maximising else -slack))
    if percent > 100:
        raise Infeasible("%s: no flux vector holds the objective at %g of its optimum %g"
                         % (caller, fraction, optimum + constant))
    if percent < 0:
        raise ValueError("%s: with the objective's constant %g, fraction_of_optimum %g holds it beyond the "
                         "other side of zero, which pfba_factor cannot take" % (caller, constant, fraction))
    return percent
