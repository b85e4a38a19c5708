"""quarvel.cobra against cobrapy 0.26 on the same cobra.Model: the same
ranges within 1e-6 at the same held value, and the model's current state
(bounds and objective changed in `with model:` blocks, constraints added
to its solver) read as cobrapy reads it."""

import numpy as np
import pandas as pd
import pytest

cobra = pytest.importorskip("cobra")
from cobra.flux_analysis import find_blocked_reactions as cobra_blocked  # noqa: E402
from cobra.flux_analysis import flux_variability_analysis as cobra_fva  # noqa: E402

import quarvel  # noqa: E402
from quarvel.cobra import find_blocked_reactions, flux_variability_analysis  # noqa: E402


def assert_same_ranges(model, **arguments):
    ours = flux_variability_analysis(model, **arguments)
    theirs = cobra_fva(model, **arguments)
    assert list(ours.columns) == ["minimum", "maximum"]
    assert list(ours.index) == list(theirs.index)
    np.testing.assert_allclose(ours.to_numpy(), theirs.to_numpy(), rtol=0, atol=1e-6)
    return ours


@pytest.mark.parametrize("fraction", [1.0, 0.9, 0.0])
def test_every_reaction_as_cobrapy(cobra_core, fraction):
    assert_same_ranges(cobra_core, fraction_of_optimum=fraction)


def test_reaction_list_of_ids_and_reactions(cobra_core):
    listed = ["PGI", cobra_core.reactions.EX_o2_e, "PFK"]
    ours = assert_same_ranges(cobra_core, reaction_list=listed, fraction_of_optimum=0.95)
    assert list(ours.index) == ["PGI", "EX_o2_e", "PFK"]


def change_bounds(model):
    model.reactions.EX_glc__D_e.lower_bound = -6
    model.reactions.EX_o2_e.lower_bound = -4
    model.reactions.PGI.bounds = (-2, 3)


def change_objective(model):
    model.objective = "ATPM"


def minimise(model):
    model.objective = "EX_glc__D_e"
    model.objective_direction = "min"


def ratio_constraint(model):
    # v(PGI) <= 2 v(G6PDH2r): a linear row on the fluxes, added to the solver
    v = model.reactions
    model.add_cons_vars(model.problem.Constraint(v.PGI.flux_expression - 2 * v.G6PDH2r.flux_expression,
                                                 ub=0, name="pgi_ratio"))


@pytest.mark.parametrize("change", [change_bounds, change_objective, minimise, ratio_constraint])
def test_changes_inside_with_block(cobra_core, change):
    plain = flux_variability_analysis(cobra_core, fraction_of_optimum=0.9)
    with cobra_core:
        change(cobra_core)
        changed = assert_same_ranges(cobra_core, fraction_of_optimum=0.9)
    assert (changed - plain).abs().to_numpy().max() > 1e-3, "the change changed no range"
    # Out of the block the model is as it was, and so are the ranges.
    np.testing.assert_allclose(flux_variability_analysis(cobra_core, fraction_of_optimum=0.9), plain, atol=1e-9)


def test_metabolite_row_with_two_bounds(cobra_core):
    # Up to 3 of pyruvate may appear from nothing: a row with two bounds,
    # which becomes two rows.
    plain = flux_variability_analysis(cobra_core, fraction_of_optimum=0.9)
    cobra_core.solver.constraints["pyr_c"].lb = -3
    changed = assert_same_ranges(cobra_core, fraction_of_optimum=0.9)
    assert (changed - plain).abs().to_numpy().max() > 1e-3


def test_added_variable_is_refused(cobra_core):
    extra = cobra_core.problem.Variable("slack", lb=0, ub=5)
    cobra_core.add_cons_vars([extra])
    with pytest.raises(ValueError, match="slack"):
        flux_variability_analysis(cobra_core)


def test_constraint_splitting_a_reaction_is_refused(cobra_core):
    # Bounds only the forward part of a reversible reaction: no row of net fluxes.
    pgi = cobra_core.reactions.PGI
    cobra_core.add_cons_vars(cobra_core.problem.Constraint(pgi.forward_variable, ub=1, name="pgi_forward"))
    with pytest.raises(ValueError, match="pgi_forward.*PGI"):
        flux_variability_analysis(cobra_core)


def test_infeasible_model_raises_cobrapy_exception(cobra_core):
    cobra_core.reactions.ATPM.lower_bound = 500
    with pytest.raises(cobra.exceptions.Infeasible):
        flux_variability_analysis(cobra_core)
    with pytest.raises(quarvel.Infeasible):
        flux_variability_analysis(cobra_core)


@pytest.mark.parametrize("fraction, pfba_factor", [(1.0, 1.1), (0.9, 1.0), (0.5, 1.5)])
def test_pfba_factor_as_cobrapy(cobra_core, fraction, pfba_factor):
    bounded = assert_same_ranges(cobra_core, fraction_of_optimum=fraction, pfba_factor=pfba_factor)
    plain = flux_variability_analysis(cobra_core, fraction_of_optimum=fraction)
    assert (plain - bounded).abs().to_numpy().max() > 100  # the total's bound narrows ranges


@pytest.mark.parametrize("open_exchanges, blocked", [(False, 11), (True, 0)])
def test_blocked_reactions_as_cobrapy(cobra_core, open_exchanges, blocked):
    with cobra_core:
        cobra_core.reactions.EX_o2_e.bounds = (0, 0)  # anaerobic: more reactions blocked
        ours = find_blocked_reactions(cobra_core, open_exchanges=open_exchanges)
        theirs = cobra_blocked(cobra_core, open_exchanges=open_exchanges)
    assert sorted(ours) == sorted(theirs)
    assert len(ours) == blocked


def test_processes_are_threads(cobra_core):
    one = flux_variability_analysis(cobra_core, processes=1)
    four = flux_variability_analysis(cobra_core, processes=4)
    pd.testing.assert_frame_equal(one, four, atol=1e-9, check_exact=False)



def test_pfba_factor_below_one_leaves_ends_unsolved(cobra_core):
    # No flux vector has less than the smallest total: every end is NaN,
    # with a warning naming a reaction. (cobrapy 0.26 reports numbers
    # here, so this case is not compared with it.)
    with pytest.warns(RuntimeWarning, match="column \\d+ is reaction (PGI|PFK)"):
        ranges = flux_variability_analysis(cobra_core, reaction_list=["PGI", "PFK"], pfba_factor=0.99)
    assert ranges.isna().all().all()


@pytest.fixture(scope="module")
def cobra_ijo():
    from conftest import model_path
    model = cobra.io.load_matlab_model(model_path("iJO1366.mat"))
    model.solver = "glpk"
    return model


def test_ijo1366_as_cobrapy_plain_and_in_with_block(cobra_ijo):
    plain = assert_same_ranges(cobra_ijo, fraction_of_optimum=0.9, processes=4)
    with cobra_ijo:
        cobra_ijo.reactions.EX_glc__D_e.lower_bound = -5
        cobra_ijo.reactions.EX_o2_e.lower_bound = -8
        changed = assert_same_ranges(cobra_ijo, fraction_of_optimum=0.9, processes=4)
    assert (changed - plain).abs().to_numpy().max() > 1e-3
