"""quarvel.fva: one answer whatever form the model comes in, the engine's
hold rule, and flux vectors that attain the ends they belong to."""

import numpy as np
import pytest

import quarvel
from conftest import model_path


@pytest.fixture(scope="module")
def core_ranges():
    return quarvel.fva(model_path("e_coli_core.mat"), fraction_of_optimum=0.9, quiet=True)


def from_sbml():
    return model_path("source", "e_coli_core.xml.gz")


def from_model():
    return quarvel.read_model(model_path("e_coli_core.mat"))


def from_cobra():
    cobra = pytest.importorskip("cobra")
    return cobra.io.load_matlab_model(model_path("e_coli_core.mat"))


@pytest.mark.parametrize("make", [from_sbml, from_model, from_cobra])
def test_every_form_of_model_gives_the_same_ranges(make, core_ranges):
    ranges = quarvel.fva(make(), fraction_of_optimum=0.9, quiet=True)
    np.testing.assert_allclose(ranges.loc[core_ranges.index], core_ranges, rtol=0, atol=1e-7)


def test_held_value_by_the_engines_rule(core_ranges):
    z = core_ranges.attrs["objective"]
    assert z == pytest.approx(0.8739215069684, abs=1e-9)
    assert core_ranges.attrs["held_value"] == pytest.approx(z - 0.1 * abs(z), abs=1e-12)
    assert core_ranges.attrs["status"] == 0
    # The biomass reaction, the objective, ranges from the held value up to z.
    assert core_ranges.loc["BIOMASS_Ecoli_core_w_GAM"].tolist() == pytest.approx([0.9 * z, z], abs=1e-7)


def test_listed_reactions_in_their_order():
    ranges = quarvel.fva(model_path("e_coli_core.mat"), reactions=["PGI", 0, "PGI"], quiet=True)
    assert list(ranges.index) == ["PGI", "ACALD", "PGI"]


@pytest.mark.parametrize("loopless", [False, True])
def test_flux_vectors_attain_their_ends(loopless):
    model = quarvel.read_model(model_path("e_coli_core.mat"))
    listed = ["PGI", "EX_o2_e", "FBA", "SUCDi"]
    ranges = quarvel.fva(model, reactions=listed, fraction_of_optimum=0.9, loopless=loopless, flux_vectors=True,
                         quiet=True)
    for end in ("minimum", "maximum"):
        vectors = ranges.attrs[end + "_flux"]
        for rxn in listed:
            v = vectors[rxn].to_numpy()
            assert np.abs(model.S @ v - model.b).max() < 1e-6
            assert (v >= model.lb - 1e-6).all() and (v <= model.ub + 1e-6).all()
            assert model.c @ v >= ranges.attrs["held_value"] - 1e-6
            assert v[model.rxns.index(rxn)] == pytest.approx(ranges.loc[rxn, end], abs=1e-6)
    optimum = ranges.attrs["optimum_flux"].to_numpy()
    assert model.c @ optimum == pytest.approx(ranges.attrs["objective"], abs=1e-6)


def test_unbounded_flux_is_infinite():
    # A -> B and B -> A without bounds: a cycle whose flux has no end,
    # while the outflow (the objective) is held by the uptake's 10.
    S = np.array([[1.0, -1, 1, 0], [0, 1, -1, -1]])
    inf = np.inf
    model = quarvel.Model(S, c=[0, 0, 0, 1], lb=[0, -inf, -inf, 0], ub=[10, inf, inf, 1000],
                          rxns=["up", "ab", "ba", "out"])
    ranges = quarvel.fva(model, quiet=True)
    np.testing.assert_allclose(ranges.to_numpy(), [[10, 10], [-inf, inf], [-inf, inf], [10, 10]], atol=1e-5)
