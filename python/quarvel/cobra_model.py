"""A cobra.Model as the engine sees it: the stoichiometry, the current
bounds, objective and direction as the model's solver holds them (inside
`with model:` blocks too), and each further linear constraint on the
fluxes that the solver holds (added with add_cons_vars) as one more row.
What cannot be written as rows over the fluxes is refused, never left out.
"""

import math

import numpy as np
import scipy.sparse

from .model import Model


def is_cobra_model(model):
    try:
        import cobra
    except ImportError:
        return False
    return isinstance(model, cobra.Model)


def from_cobra(model):
    """(quarvel Model, objective constant): the model's LP with the
    objective c'v, where the solver's objective is c'v + constant."""
    reactions = list(model.reactions)
    columns = {}  # solver variable name -> (column, +1 forward / -1 reverse)
    for j, reaction in enumerate(reactions):
        columns[reaction.id] = (j, 1)
        columns[reaction.reverse_id] = (j, -1)
    solver = model.solver
    foreign = [v.name for v in solver.variables if v.name not in columns]
    if foreign:
        raise ValueError(
            "the model's solver holds %d variable(s) that are no reaction's flux (%s), added with "
            "add_cons_vars; quarvel analyses fluxes only: remove them, or add them as reactions"
            % (len(foreign), _some(foreign)))
    lb = np.array([r.lower_bound for r in reactions], dtype=float)
    ub = np.array([r.upper_bound for r in reactions], dtype=float)
    bounds = (lb, ub, [r.id for r in reactions])
    met_rows = {met.id: i for i, met in enumerate(model.metabolites)}
    met_weights = [{} for _ in met_rows]
    for j, reaction in enumerate(reactions):
        for met, coefficient in reaction.metabolites.items():
            met_weights[met_rows[met.id]][j] = coefficient
    # Each metabolite's row with the bounds its solver constraint has now,
    # then the solver's other constraints; a row bounded on both sides by
    # different values becomes two rows, a free one none.
    constraints = [(met_weights[i], solver.constraints[met.id], 0.0, met.id)
                   for i, met in enumerate(model.metabolites)]
    for constraint in solver.constraints:
        if constraint.name not in met_rows:
            weights, constant = _flux_weights(constraint, columns, bounds, "constraint %r" % constraint.name)
            constraints.append((weights, constraint, constant, constraint.name))
    rows, cols, values, b, senses, row_ids = [], [], [], [], [], []
    for weights, constraint, constant, name in constraints:
        low = _bound(constraint.lb, -math.inf) - constant
        up = _bound(constraint.ub, math.inf) - constant
        for sense, bound in _row_senses(low, up):
            for j, w in weights.items():
                rows.append(len(b))
                cols.append(j)
                values.append(w)
            b.append(bound)
            senses.append(sense)
            row_ids.append(name)
    objective, constant = _flux_weights(solver.objective, columns, bounds, "the objective")
    c = np.zeros(len(reactions))
    for j, w in objective.items():
        c[j] = w
    S = scipy.sparse.csc_matrix((values, (rows, cols)), shape=(len(b), len(reactions)))
    names = [r.name or "" for r in reactions]
    rules = [r.gene_reaction_rule or "" for r in reactions]
    osense = -1 if solver.objective.direction == "max" else 1
    lp = Model(S, c, lb, ub, b, "".join(senses), osense, [r.id for r in reactions],
               _unique(row_ids), names, None, None, rules, [g.id for g in model.genes],
               model.id or "")
    return lp, constant


def _bound(value, infinite):
    return infinite if value is None else float(value)


def _row_senses(low, up):
    if low == up:
        return [("E", low)]
    senses = []
    if low > -math.inf:
        senses.append(("G", low))
    if up < math.inf:
        senses.append(("L", up))
    return senses


def _flux_weights(expression_holder, columns, bounds, what):
    """{column: weight} and the constant of a linear expression over the
    solver's flux variables (forward minus reverse). A reaction whose
    forward and reverse parts weigh differently is no flux row: refused,
    unless the part that weighs differently is held at zero."""
    if not expression_holder.is_Linear:
        raise ValueError("%s of the model's solver is not linear; quarvel analyses linear "
                         "programmes only" % what)
    lb, ub, ids = bounds
    coefficients = expression_holder.get_linear_coefficients(expression_holder.variables)
    forward, reverse = {}, {}
    for variable, weight in coefficients.items():
        j, direction = columns[variable.name]
        (forward if direction == 1 else reverse)[j] = float(weight)
    weights = {}
    for j in set(forward) | set(reverse):
        f, r = forward.get(j, 0.0), reverse.get(j, 0.0)
        if f == -r or ub[j] <= 0 or lb[j] >= 0:
            # Forward and reverse agree, or one of them cannot carry flux.
            weight = f if (f == -r or ub[j] > 0) else -r
        else:
            raise ValueError(
                "%s weighs the forward and reverse parts of reaction %s differently (%g and %g); it "
                "is no constraint on the net flux, which is all quarvel analyses" % (what, ids[j], f, r))
        if weight != 0:
            weights[j] = weight
    constant = 0.0
    expression = expression_holder.expression
    for term, weight in expression.as_coefficients_dict().items():
        if getattr(term, "is_Number", False):
            constant += float(term) * float(weight)
    return weights, constant


def _unique(ids):
    seen, out = {}, []
    for i in ids:
        k = seen.get(i, 0)
        seen[i] = k + 1
        out.append(i if k == 0 else "%s#%d" % (i, k + 1))
    return out


def _some(names, count=5):
    shown = ", ".join(names[:count])
    return shown + (", ..." if len(names) > count else "")
