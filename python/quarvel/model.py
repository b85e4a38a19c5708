"""The model object of quarvel and the reading of model files."""

import os

import numpy as np
import scipy.sparse

from . import _quarvel

_ANNOTATIONS = ("rxnNames", "metNames", "subSystems", "grRules", "genes")


class Model:
    """A constraint-based model: optimise c'v subject to S v (csense) b and
    lb <= v <= ub.

    S is a scipy.sparse matrix with one row per metabolite and one column
    per reaction; b, c, lb and ub are float arrays; csense is a string of
    'E' (=), 'L' (<=) and 'G' (>=), one per row; osense is -1 to maximise
    and 1 to minimise; rxns and mets are lists of ids. rxnNames, metNames,
    subSystems and grRules hold one string per reaction or metabolite (""
    where the file has none), genes lists the model's genes.
    """

    def __init__(self, S, c, lb, ub, b=None, csense=None, osense=-1, rxns=None, mets=None,
                 rxnNames=None, metNames=None, subSystems=None, grRules=None, genes=None,
                 description=""):
        S = _matrix(S)
        m, n = S.shape
        self.S = S
        self.c = _vector("c", c, n)
        self.lb = _vector("lb", lb, n)
        self.ub = _vector("ub", ub, n)
        self.b = np.zeros(m) if b is None else _vector("b", b, m)
        self.csense = "E" * m if csense is None else _senses(csense, m)
        self.osense = _osense(osense)
        self.rxns = _ids("rxns", rxns, n, "R")
        self.mets = _ids("mets", mets, m, "M")
        self.rxnNames = _texts("rxnNames", rxnNames, n)
        self.metNames = _texts("metNames", metNames, m)
        self.subSystems = _texts("subSystems", subSystems, n)
        self.grRules = _texts("grRules", grRules, n)
        self.genes = [] if genes is None else [str(g) for g in genes]
        self.description = str(description)

    def __repr__(self):
        return "<quarvel.Model %s: %d metabolites, %d reactions>" % (
            self.description or "(unnamed)", len(self.mets), len(self.rxns))

    def copy(self):
        """A copy whose arrays can be changed without changing this model."""
        return Model(self.S.copy(), self.c.copy(), self.lb.copy(), self.ub.copy(), self.b.copy(),
                     self.csense, self.osense, list(self.rxns), list(self.mets), list(self.rxnNames),
                     list(self.metNames), list(self.subSystems), list(self.grRules), list(self.genes),
                     self.description)


def read_model(path):
    """The model in a file: SBML (.xml, .xml.gz), cobrapy's JSON (.json,
    .json.gz) or a COBRA MAT file (.mat), through the project's C++ reader. SBML ids lose BiGG's R_/M_/G_
    prefixes, as in cobrapy. A file that cannot be read raises
    FileNotFoundError or ValueError naming the file and the fault."""
    if not isinstance(path, (str, os.PathLike)):
        raise TypeError("read_model: path must be a file name, not %s" % type(path).__name__)
    path = os.fspath(path)
    if not os.path.exists(path):
        raise FileNotFoundError("read_model: %s: no such file" % path)
    d = _quarvel.read_model_file(path)
    m, n = d["m"], d["n"]
    S = scipy.sparse.csc_matrix((d["value"], d["row_index"], d["col_start"]), shape=(m, n))
    return Model(S, d["c"], d["lb"], d["ub"], d["b"], d["csense"], d["osense"], d["rxns"], d["mets"],
                 *(d[name] or None for name in _ANNOTATIONS), description=d["description"])


def lp_model(model):
    """The engine's form of a quarvel Model (S copied into 0-based
    compressed columns, no entry twice). The arrays are checked again:
    they may have been changed since the model was made."""
    model = Model(model.S, model.c, model.lb, model.ub, model.b, model.csense, model.osense, model.rxns,
                  model.mets)
    S = model.S.tocsc(copy=True)
    S.sum_duplicates()
    m, n = S.shape
    return _quarvel.LpModel(m, n, S.indptr.astype(np.int64), S.indices.astype(np.int32),
                            S.data.astype(float), model.b, model.csense, model.c, model.lb, model.ub,
                            int(model.osense))


def _matrix(S):
    if scipy.sparse.issparse(S):
        S = S.tocsc()
    else:
        try:
            S = np.asarray(S, dtype=float)
        except (TypeError, ValueError):
            raise TypeError("S must be a scipy.sparse matrix or a 2-D array of numbers") from None
        if S.ndim != 2:
            raise ValueError("S must be 2-D (metabolites x reactions); it has %d dimensions" % S.ndim)
        S = scipy.sparse.csc_matrix(S)
    if S.dtype.kind not in "biuf":
        raise TypeError("S must hold real numbers; it holds %s" % S.dtype)
    if S.shape[1] == 0:
        raise ValueError("S has no columns; the model needs at least one reaction")
    return S.astype(float)


def _vector(name, values, length):
    try:
        v = np.array(values, dtype=float).ravel()
    except (TypeError, ValueError):
        raise TypeError("%s must be a vector of numbers" % name) from None
    if np.ndim(values) > 1 and sum(d != 1 for d in np.shape(values)) > 1:
        raise ValueError("%s must be a vector; it has shape %s" % (name, np.shape(values)))
    if v.size != length:
        raise ValueError("%s has %d entries; the model needs %d" % (name, v.size, length))
    return v


def _senses(csense, m):
    if not isinstance(csense, str):
        csense = "".join(str(s) for s in csense)
    if len(csense) != m:
        raise ValueError("csense has %d characters; the model has %d rows" % (len(csense), m))
    bad = [s for s in csense if s not in "ELG"]
    if bad:
        raise ValueError("csense holds %r; use 'E', 'L' or 'G'" % bad[0])
    return csense


def _osense(osense):
    if isinstance(osense, str):
        if osense.lower() in ("max", "maximize", "maximise"):
            return -1
        if osense.lower() in ("min", "minimize", "minimise"):
            return 1
    elif osense in (-1, 1) and not isinstance(osense, bool):
        return int(osense)
    raise ValueError("osense is %r; use -1 (or 'max') to maximise, 1 (or 'min') to minimise" % (osense,))


def _ids(name, ids, count, prefix):
    if ids is None:
        return ["%s%d" % (prefix, k + 1) for k in range(count)]
    ids = _texts(name, ids, count)
    if len(set(ids)) != count:
        seen = set()
        twice = next(i for i in ids if i in seen or seen.add(i))
        raise ValueError("%s holds %r more than once" % (name, twice))
    return ids


def _texts(name, texts, count):
    if texts is None:
        return [""] * count
    if isinstance(texts, str):
        raise TypeError("%s must be a list of strings, not one string" % name)
    texts = [str(t) for t in texts]
    if len(texts) != count:
        raise ValueError("%s has %d entries; the model needs %d" % (name, len(texts), count))
    return texts
