"""Blocked reactions against cobrapy 0.26 (e_coli_core and iJO1366, with
and without open exchanges), pfba_factor on iJO1366, and FVA under
conditions against FVA of the model with each condition's bounds."""

import numpy as np
import pytest

import quarvel
from conftest import model_path
from quarvel.cobra import find_blocked_reactions, flux_variability_analysis

cobra = pytest.importorskip("cobra")
from cobra.flux_analysis import find_blocked_reactions as cobra_blocked  # noqa: E402
from cobra.flux_analysis import flux_variability_analysis as cobra_fva  # noqa: E402


@pytest.fixture(scope="module")
def ijo():
    model = cobra.io.load_matlab_model(model_path("iJO1366.mat"))
    model.solver = "glpk"
    return model


@pytest.mark.parametrize("open_exchanges", [False, True])
def test_ijo1366_blocked_as_cobrapy(ijo, open_exchanges):
    ours = find_blocked_reactions(ijo, open_exchanges=open_exchanges, processes=4)
    theirs = cobra_blocked(ijo, open_exchanges=open_exchanges, processes=4)
    assert ours == theirs  # the same ids in the same order
    assert len(ours) > 100


@pytest.mark.parametrize("name", ["textbook", "mini_fbc1", "iMM904"])
@pytest.mark.parametrize("open_exchanges", [False, True])
def test_project_models_blocked_as_cobrapy(name, open_exchanges):
    model = cobra.io.load_matlab_model(model_path(name + ".mat"))
    model.solver = "glpk"
    ours = find_blocked_reactions(model, open_exchanges=open_exchanges, processes=4)
    assert ours == cobra_blocked(model, open_exchanges=open_exchanges, processes=4)


@pytest.mark.filterwarnings("ignore:Solver status is 'infeasible':UserWarning")  # cobrapy's own
def test_infeasible_model_has_no_blocked_reactions_but_an_error():
    model = cobra.io.load_matlab_model(model_path("mini.mat"))
    model.solver = "glpk"
    with pytest.raises(cobra.exceptions.Infeasible):
        cobra_blocked(model)
    with pytest.raises(quarvel.Infeasible, match="find_blocked_reactions: the model is infeasible"):
        find_blocked_reactions(model)


def test_ijo1366_pfba_factor_as_cobrapy(ijo):
    listed = ijo.reactions[::10]
    ours = flux_variability_analysis(ijo, listed, pfba_factor=1.1, processes=4)
    theirs = cobra_fva(ijo, listed, pfba_factor=1.1, processes=4)
    np.testing.assert_allclose(ours.to_numpy(), theirs.loc[ours.index].to_numpy(), rtol=0, atol=1e-6)


def test_blocked_reaction_list_and_cutoff(cobra_core):
    with cobra_core:
        cobra_core.reactions.EX_o2_e.bounds = (0, 0)
        listed = [cobra_core.reactions.get_by_id(r) for r in ("CYTBD", "PGI", "ATPS4r", "EX_o2_e")]
        ours = find_blocked_reactions(cobra_core, listed, zero_cutoff=1e-6)
        assert ours == cobra_blocked(cobra_core, listed, zero_cutoff=1e-6)
        assert find_blocked_reactions(cobra_core, ["CYTBD", "PGI", "ATPS4r", "EX_o2_e"]) == ours
    assert ours == ["CYTBD", "EX_o2_e"]


def test_blocked_of_a_quarvel_model_ignores_the_objective():
    # A -> B -> out; A -> C, and C goes nowhere: R3 is blocked whatever the
    # objective; the closed column X too.
    model = quarvel.Model([[1, -1, -1, 0], [0, 1, 0, -1], [0, 0, 1, 0]], c=[0, 0, 0, -1], lb=[0, 0, 0, 0],
                          ub=[10, 10, 10, 10], rxns=["IN", "R2", "R3", "OUT"])
    assert find_blocked_reactions(model) == ["R3"]
    # Opened, the one-entry column OUT carries flux either way; R3 stays blocked.
    assert find_blocked_reactions(model, open_exchanges=True) == ["R3"]


@pytest.mark.parametrize("zero_cutoff, error", [(-1.0, ValueError), (float("inf"), ValueError), ("0", ValueError)])
def test_bad_zero_cutoff(cobra_core, zero_cutoff, error):
    with pytest.raises(error, match="zero_cutoff is"):
        find_blocked_reactions(cobra_core, zero_cutoff=zero_cutoff)


CONDITIONS = [
    ("as published", {}),
    ("anaerobic", {"EX_o2_e": (0, 1000)}),
    ("glucose 4", {"EX_glc__D_e": (-4, 1000), "ATPM": 10}),
    ("no PGI", {"PGI": (0, 0)}),
    ("no glucose", {"EX_glc__D_e": (0, 1000)}),  # no carbon: infeasible with ATPM forced
]


def test_conditions_as_one_fva_each(cobra_core):
    frames = quarvel.conditions_fva(cobra_core, CONDITIONS[:4], fraction_of_optimum=0.9, threads=2)
    assert list(frames) == [name for name, _ in CONDITIONS[:4]]
    for name, changes in CONDITIONS[:4]:
        with cobra_core:
            for reaction, bounds in changes.items():
                cobra_core.reactions.get_by_id(reaction).bounds = bounds if isinstance(bounds, tuple) else (bounds,) * 2
            alone = quarvel.fva(cobra_core, fraction_of_optimum=0.9, threads=1)
            theirs = cobra_fva(cobra_core, fraction_of_optimum=0.9)
        np.testing.assert_allclose(frames[name].to_numpy(), alone.to_numpy(), rtol=0, atol=1e-9)
        np.testing.assert_allclose(frames[name].to_numpy(), theirs.to_numpy(), rtol=0, atol=1e-6)
        assert frames[name].attrs["objective"] == pytest.approx(alone.attrs["objective"], abs=1e-9)
    assert frames["anaerobic"].attrs["objective"] < frames["as published"].attrs["objective"] - 0.1


def test_condition_without_optimum_warns_and_others_run(cobra_core):
    with pytest.warns(RuntimeWarning, match="condition 'no glucose'"):
        frames = quarvel.conditions_fva(cobra_core, dict(CONDITIONS), threads=2)
    assert frames["no glucose"].isna().all().all() and frames["no glucose"].attrs["status"] == 1
    assert not frames["anaerobic"].isna().any().any()


@pytest.mark.parametrize("conditions, error, message", [
    ([], ValueError, "conditions is empty"),
    ("anaerobic", TypeError, "each condition is a pair"),
    ([("a", {"EX_o2_e": (0, 1)}), ("a", {})], ValueError, "condition 'a' is given twice"),
    ({"a": {"NOPE": (0, 1)}}, ValueError, "condition 'a'.*'NOPE' is not in the model"),
    ({"a": {"PGI": (2, 1)}}, ValueError, "condition 'a', reaction PGI: bounds \\(2.0, 1.0\\)"),
    ({"a": {"PGI": "closed"}}, TypeError, "reaction PGI: bounds are a pair"),
    ({"a": ["PGI"]}, TypeError, "changes must be a dict"),
])
def test_bad_conditions(cobra_core, conditions, error, message):
    with pytest.raises(error, match=message):
        quarvel.conditions_fva(cobra_core, conditions)
