"""Bad input gets a Python exception naming what is wrong, never a crash
of the interpreter nor a silently different model."""

import numpy as np
import pytest
import scipy.sparse

import quarvel


def toy(**changes):
    """A -> B -> out with an uptake of at most 10, the outflow maximised."""
    arrays = dict(S=scipy.sparse.csc_matrix(np.array([[1.0, -1, 0], [0, 1, -1]])), c=[0, 0, 1],
                  lb=[0, 0, 0], ub=[10, 1000, 1000], rxns=["up", "conv", "out"], mets=["A", "B"])
    arrays.update(changes)
    return quarvel.Model(**arrays)


def text_file(tmp_path, name, text):
    path = tmp_path / name
    path.write_text(text)
    return str(path)


READ_CASES = [
    (lambda tmp: str(tmp / "absent.xml"), FileNotFoundError, "absent.xml: no such file"),
    (lambda tmp: str(tmp), ValueError, "not a model file"),
    (lambda tmp: text_file(tmp, "notes.txt", "hello"), ValueError, "notes.txt: not a model file"),
    (lambda tmp: text_file(tmp, "broken.xml", "<sbml><model"), ValueError, "broken.xml"),
    (lambda tmp: text_file(tmp, "empty.mat", ""), ValueError, "empty.mat"),
    (lambda tmp: 42, TypeError, "file name"),
]


@pytest.mark.parametrize("path, error, message", READ_CASES)
def test_unreadable_files(tmp_path, path, error, message):
    with pytest.raises(error, match=message):
        quarvel.read_model(path(tmp_path))


MODEL_CASES = [
    (dict(c=[0, 1]), ValueError, "c has 2 entries; the model needs 3"),
    (dict(lb="low"), TypeError, "lb must be a vector of numbers"),
    (dict(csense="EX"), ValueError, "csense holds 'X'"),
    (dict(csense="E"), ValueError, "csense has 1 characters; the model has 2 rows"),
    (dict(osense=0), ValueError, "osense is 0"),
    (dict(rxns=["up", "up", "out"]), ValueError, "rxns holds 'up' more than once"),
    (dict(S=np.ones(3)), ValueError, "S must be 2-D"),
    (dict(S=[["a"]]), TypeError, "S must be a scipy.sparse matrix"),
]


@pytest.mark.parametrize("changes, error, message", MODEL_CASES)
def test_inconsistent_models(changes, error, message):
    with pytest.raises(error, match=message):
        toy(**changes)


ENGINE_CASES = [
    (dict(lb=[0, 5, 0], ub=[10, 1, 1000]), "column 2 has lb = 5 and ub = 1"),
    (dict(S=scipy.sparse.csc_matrix(np.array([[1.0, -1, 0], [0, np.nan, -1]]))), "S's value"),
    (dict(c=[0, 0, np.inf]), "c\\(3\\) is inf"),
]


@pytest.mark.parametrize("changes, message", ENGINE_CASES)
def test_models_the_engine_refuses(changes, message):
    with pytest.raises(ValueError, match="refused the model: .*" + message):
        quarvel.fva(toy(**changes), quiet=True)


CALL_CASES = [
    (dict(reactions=["nope"]), ValueError, "reaction 'nope' is not in the model"),
    (dict(reactions=[3]), ValueError, "reaction number 3 is outside 0 to 2"),
    (dict(reactions=[1.5]), TypeError, "reactions are named by id"),
    (dict(reactions=0.9), TypeError, "reactions must be ids, cobra Reactions or 0-based numbers"),
    (dict(fraction_of_optimum=1.5), ValueError, "fraction_of_optimum is 1.5"),
    (dict(fraction_of_optimum="90"), ValueError, "fraction_of_optimum is '90'"),
    (dict(threads=0), ValueError, "threads is 0"),
    (dict(threads=2.5), ValueError, "threads is 2.5"),
    (dict(solver="cplex"), ValueError, "solver is 'cplex'"),
]


@pytest.mark.parametrize("arguments, error, message", CALL_CASES)
def test_bad_call_arguments(arguments, error, message):
    with pytest.raises(error, match=message):
        quarvel.fva(toy(), quiet=True, **arguments)


@pytest.mark.parametrize("field, value, error, message", [
    ("c", "abc", TypeError, "c must be a vector of numbers"),
    ("ub", [1, 2], ValueError, "ub has 2 entries; the model needs 3"),
    ("csense", "EEE", ValueError, "csense has 3 characters"),
])
def test_model_changed_after_it_was_made(field, value, error, message):
    model = toy()
    setattr(model, field, value)
    with pytest.raises(error, match=message):
        quarvel.fva(model, quiet=True)


def test_model_of_unknown_type():
    with pytest.raises(TypeError, match="model must be a file name, a quarvel.Model or a cobra.Model, not dict"):
        quarvel.fva({"S": [[1]]})


@pytest.mark.parametrize("loopless", [False, True])
def test_infeasible_and_unbounded_models(loopless):
    infeasible = toy(lb=[0, 0, 20])          # out needs 20, uptake gives 10
    unbounded = toy(ub=[np.inf, np.inf, np.inf])
    with pytest.raises(quarvel.Infeasible, match="infeasible"):
        quarvel.fva(infeasible, loopless=loopless, quiet=True)
    with pytest.raises(quarvel.Unbounded, match="unbounded"):
        quarvel.fva(unbounded, loopless=loopless, quiet=True)


def test_cobrapy_catches_our_exceptions():
    cobra = pytest.importorskip("cobra")
    assert issubclass(quarvel.Infeasible, cobra.exceptions.Infeasible)
    assert issubclass(quarvel.Unbounded, cobra.exceptions.Unbounded)
    assert issubclass(quarvel.OptimizationError, cobra.exceptions.OptimizationError)

