"""FVA within a factor of the smallest total flux, on the engine, as
cobrapy's flux_variability_analysis(pfba_factor=...) asks for it.

The model gets one more column t_j >= |v_j| per reaction (two rows each:
t_j - v_j >= 0, t_j + v_j >= 0), the held objective as a row of its
own, and the objective "minimise the sum of t". The engine finds that
minimum M, then sweeps the reactions with the sum held at no more than
pfba_factor * M: cobrapy's bound on the sum of the forward and reverse
parts of every reaction, whose smallest value is the sum of |v|.
"""

import numpy as np
import scipy.sparse

from . import _quarvel
from .model import Model, lp_model


def total_flux_model(model, held_rows):
    """The model over [v, t] with the rows held_rows (a list of (sense,
    bound) on c'v) and the objective sum t, minimised."""
    m, n = model.S.shape
    eye = scipy.sparse.identity(n, format="csc")
    objective_row = scipy.sparse.csc_matrix(model.c.reshape(1, n))
    blocks = [[model.S, None], [-eye, eye], [eye, eye]] + [[objective_row, None]] * len(held_rows)
    S = scipy.sparse.bmat(blocks, format="csc")
    b = np.concatenate([model.b, np.zeros(2 * n), [bound for _, bound in held_rows]])
    csense = model.csense + "G" * (2 * n) + "".join(sense for sense, _ in held_rows)
    reach = np.maximum(np.abs(model.lb), np.abs(model.ub))
    return Model(S, np.concatenate([np.zeros(n), np.ones(n)]), np.concatenate([model.lb, np.zeros(n)]),
                 np.concatenate([model.ub, reach]), b, csense, 1,
                 list(model.rxns) + ["|%s|" % r for r in model.rxns])


def pfba_fva(model, columns, held, constant, pfba_factor, threads, progress):
    """The engine's result for the listed columns with c'v held at held
    and the total flux within pfba_factor of its smallest value."""
    # cobrapy also fixes the objective at no less than 0 x its optimum
    # (no more, when minimising) while it finds the smallest total.
    sense = "G" if model.osense == -1 else "L"
    extended = total_flux_model(model, [(sense, held), (sense, -constant)])
    lp = lp_model(extended)
    smallest = _quarvel.run_fva(lp, np.zeros(0, dtype=np.int32), 100.0, None, threads, "auto", True, None, None)
    if smallest["status"] != 0:
        return smallest
    limit = pfba_factor * smallest["objective"]
    return _quarvel.run_fva(lp, columns, 100.0, limit, threads, smallest["solver"], False,
                            smallest["known_optimum"], progress)
