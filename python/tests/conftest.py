"""Shared fixtures: the project's models folder and cobrapy's quiet
loading of e_coli_core (GLPK, its default solver)."""

import os

import pytest

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
MODELS = os.path.join(ROOT, "models")


def model_path(*parts):
    return os.path.join(MODELS, *parts)


@pytest.fixture
def cobra_core():
    """A fresh cobra.Model of e_coli_core for each test."""
    cobra = pytest.importorskip("cobra")
    model = cobra.io.load_matlab_model(model_path("e_coli_core.mat"))
    model.solver = "glpk"
    return model
