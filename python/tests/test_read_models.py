"""quarvel.read_model on every model file of the project gives the arrays
that Octave's fvaread gives (dumped by octave-cli in one run)."""

import glob
import os
import shutil
import subprocess

import numpy as np
import pytest
import scipy.io

import quarvel
from conftest import MODELS, ROOT

OCTAVE_BUILD = os.path.join(os.environ.get("QUARVEL_BUILD", os.path.join(ROOT, "build")), "octave")
MODEL_FILES = sorted(glob.glob(os.path.join(MODELS, "*.mat")) + glob.glob(os.path.join(MODELS, "source", "*.mat"))
                     + glob.glob(os.path.join(MODELS, "source", "*.xml.gz"))
                     + glob.glob(os.path.join(MODELS, "source", "*.json.gz")))


@pytest.fixture(scope="module")
def octave_models(tmp_path_factory):
    """{path: the model struct as fvaread gave it}"""
    if not shutil.which("octave-cli") or not os.path.exists(os.path.join(OCTAVE_BUILD, "fvaread.m")):
        pytest.skip("needs octave-cli and the Octave build (make build)")
    out = tmp_path_factory.mktemp("octave_models")
    files = ", ".join("'%s'" % f for f in MODEL_FILES)
    script = "addpath('%s'); addpath('%s'); dump_models('%s', %s);" % (
        OCTAVE_BUILD, os.path.dirname(__file__), out, files)
    subprocess.run(["octave-cli", "--norc", "--no-history", "--quiet", "--eval", script], check=True,
                   capture_output=True)
    return {f: scipy.io.loadmat(os.path.join(out, "%d.mat" % (k + 1)), squeeze_me=True,
                                struct_as_record=False)["model"]
            for k, f in enumerate(MODEL_FILES)}


def texts(value):
    """A cell of strings (or one string, for a cell of one) as a list."""
    if isinstance(value, str):
        return [value]
    return ["" if isinstance(v, np.ndarray) and v.size == 0 else str(v) for v in np.atleast_1d(value)]


def vector(value):
    return np.atleast_1d(np.asarray(value, dtype=float))


@pytest.mark.parametrize("path", MODEL_FILES, ids=lambda p: os.path.relpath(p, MODELS))
def test_same_arrays_as_octave(path, octave_models):
    try:
        ours = quarvel.read_model(path)
    except ValueError as refused:
        if path.endswith((".json", ".json.gz")) and "not a model file" in str(refused):
            pytest.skip("the C++ reader does not read JSON yet")
        raise
    theirs = octave_models[path]
    assert (ours.S != scipy.sparse.csc_matrix(theirs.S)).nnz == 0
    for name in ("b", "c", "lb", "ub"):
        np.testing.assert_array_equal(getattr(ours, name), vector(getattr(theirs, name)), err_msg=name)
    assert ours.csense == "".join(np.atleast_1d(theirs.csense).ravel())
    assert ours.osense == theirs.osense
    assert ours.rxns == texts(theirs.rxns)
    assert ours.mets == texts(theirs.mets)
    for name in ("rxnNames", "metNames", "grRules", "subSystems", "genes"):
        if hasattr(theirs, name):
            assert getattr(ours, name) == texts(getattr(theirs, name)), name
