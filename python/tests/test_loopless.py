"""Loopless ranges against the project's reference (the full big-M
formulation of the loop law, solved by GLPK), at each percent it holds."""

import numpy as np
import pandas as pd
import pytest

import quarvel
from conftest import model_path


def reference(name):
    table = pd.read_csv(model_path("reference", name + "_loopless.tsv"), sep="\t", comment="#", header=None,
                        names=["reaction", "percent", "minimum", "maximum"])
    return table


@pytest.mark.parametrize("percent", [100, 90])
def test_e_coli_core_as_reference(percent):
    expected = reference("e_coli_core")
    expected = expected[expected.percent == percent].set_index("reaction")
    ranges = quarvel.fva(model_path("e_coli_core.mat"), fraction_of_optimum=percent / 100, loopless=True,
                         quiet=True)
    assert list(ranges.index) == list(expected.index)
    np.testing.assert_allclose(ranges[["minimum", "maximum"]], expected[["minimum", "maximum"]], rtol=0, atol=1e-6)


def test_cobra_dropin_loopless_as_reference(cobra_core):
    from quarvel.cobra import flux_variability_analysis
    expected = reference("e_coli_core")
    expected = expected[expected.percent == 90].set_index("reaction")
    ranges = flux_variability_analysis(cobra_core, loopless=True, fraction_of_optimum=0.9)
    np.testing.assert_allclose(ranges.loc[expected.index], expected[["minimum", "maximum"]], rtol=0, atol=1e-6)
