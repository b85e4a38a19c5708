"""Knock-outs of reactions and genes on the C++ analyses, with cobrapy
0.26's signatures and results: single and double deletions as a
pandas.DataFrame with the columns ids (the set of ids knocked out),
growth (the optimum, NaN where there is none) and status ('optimal',
'infeasible', 'unbounded', or 'failed' where the solver gave no answer),
and the essential genes and reactions as a set.

The model may be a cobra.Model (its current bounds, objective and
direction, and the rules of its genes), a quarvel.Model or a file name;
a gene knock-out disables every reaction whose rule it makes false.
Each knock-out is solved warm from the wild type's basis, on threads
(processes is their number); a knock-out of reactions that carry no flux
in the wild type's optimum keeps the wild type's growth without a solve.
"""

import numpy as np
import pandas as pd

from . import _quarvel
from .analysis import as_quarvel_model, no_optimum_error, thread_count
from .cobra_model import is_cobra_model
from .model import lp_model
from .progress import progress_bar

STATUS_NAMES = {0: "optimal", 1: "infeasible", 2: "unbounded", 3: "failed"}
_METHODS_REFUSED = ("moma", "linear moma", "room", "linear room")


def single_reaction_deletion(model, reaction_list=None, method="fba", solution=None, processes=None, **kwargs):
    """The growth with each reaction of reaction_list (ids or cobra
    Reactions; None: every reaction) knocked out, one row each."""
    return _deletion_frame(model, "reaction", [reaction_list], method, processes, kwargs,
                           "single_reaction_deletion")


def single_gene_deletion(model, gene_list=None, method="fba", solution=None, processes=None, **kwargs):
    """The growth with each gene of gene_list (ids or cobra Genes; None:
    every gene) knocked out, one row each."""
    return _deletion_frame(model, "gene", [gene_list], method, processes, kwargs, "single_gene_deletion")


def double_reaction_deletion(model, reaction_list1=None, reaction_list2=None, method="fba", solution=None,
                             processes=None, **kwargs):
    """The growth with each pair of a reaction of reaction_list1 and one of
    reaction_list2 (None: the list before it) knocked out, each set of
    ids once; a reaction paired with itself is its single knock-out."""
    return _deletion_frame(model, "reaction", [reaction_list1, reaction_list2], method, processes, kwargs,
                           "double_reaction_deletion")


def double_gene_deletion(model, gene_list1=None, gene_list2=None, method="fba", solution=None, processes=None,
                         **kwargs):
    """The growth with each pair of a gene of gene_list1 and one of
    gene_list2 (None: the list before it) knocked out, each set of ids
    once; a gene paired with itself is its single knock-out."""
    return _deletion_frame(model, "gene", [gene_list1, gene_list2], method, processes, kwargs,
                           "double_gene_deletion")


def find_essential_genes(model, threshold=None, processes=None):
    """The genes whose knock-out leaves a growth below threshold (None: 1 %
    of the wild type's), or none: cobra Genes for a cobra.Model, ids
    otherwise."""
    return _essential(model, "gene", threshold, processes, "find_essential_genes")


def find_essential_reactions(model, threshold=None, processes=None):
    """The reactions whose knock-out leaves a growth below threshold (None:
    1 % of the wild type's), or none: cobra Reactions for a cobra.Model,
    ids otherwise."""
    return _essential(model, "reaction", threshold, processes, "find_essential_reactions")


def _deletion_frame(model, entity, lists, method, processes, kwargs, caller):
    _check_method(method, kwargs, caller)
    sets, names, result = _run(model, entity, lists, processes, caller)
    return _frame(sets, names, result)


def _essential(model, entity, threshold, processes, caller):
    if threshold is not None and (isinstance(threshold, bool) or not isinstance(threshold, (int, float))
                                  or np.isnan(threshold)):
        raise ValueError("%s: threshold is %r; it must be a number, or None for 1 %% of the wild type's growth"
                         % (caller, threshold))
    sets, names, result = _run(model, entity, [None], processes, caller)
    if threshold is None:
        if result["wild_type_status"] != 0:
            raise no_optimum_error(result["model"], caller)
        threshold = 1e-2 * result["wild_type"]
    growth = result["growth"]
    essential = {names[s[0]] for s, g in zip(sets, growth) if np.isnan(g) or g < threshold}
    if is_cobra_model(model):
        entities = model.genes if entity == "gene" else model.reactions
        return {entities.get_by_id(i) for i in essential}
    return essential


def _check_method(method, kwargs, caller):
    if method in _METHODS_REFUSED:
        raise ValueError("%s: method %r is not available: quarvel computes FBA deletions only "
                         "(method='fba'); use cobrapy's own for MOMA and ROOM" % (caller, method))
    if method != "fba":
        raise ValueError("%s: method is %r; the only method is 'fba'" % (caller, method))
    if kwargs:
        raise TypeError("%s: unexpected keyword argument(s) %s; they are MOMA's and ROOM's, "
                        "and quarvel computes FBA deletions only" % (caller, ", ".join(sorted(kwargs))))


def _run(model, entity, lists, processes, caller):
    """(sets, names, result): the knocked-out sets as rows of numbers into
    names (the model's gene or reaction ids) and the analyses' result,
    its growths with the objective's constant added."""
    qmodel, constant = as_quarvel_model(model, caller)
    threads = thread_count(processes, "processes", caller)
    names = list(qmodel.genes) if entity == "gene" else list(qmodel.rxns)
    numbered = _numbered_lists(lists, names, entity, caller)
    sets = _knockout_sets(numbered, len(names))
    lp = lp_model(qmodel)
    with progress_bar(False, "deletions", "knock-outs") as progress:
        if entity == "gene":
            result = _quarvel.run_gene_deletions(lp, qmodel.grRules, names, qmodel.rxns, sets, threads, "auto",
                                                 progress)
        else:
            result = _quarvel.run_reaction_deletions(lp, sets, threads, "auto", progress)
    if result["cancelled"]:
        raise RuntimeError("%s: the knock-outs were cancelled" % caller)
    result["growth"] = result["growth"] + constant
    result["wild_type"] += constant
    result["model"] = qmodel
    return sets, names, result


def _numbered_lists(lists, names, entity, caller):
    """Each list of ids or cobra objects as 0-based numbers; None stands
    for every one (the first list) or the list before it, as in cobrapy."""
    where = {name: k for k, name in enumerate(names)}
    numbered = []
    for listed in lists:
        if listed is None:
            numbered.append(numbered[-1] if numbered else np.arange(len(names), dtype=np.int32))
            continue
        if isinstance(listed, str) or hasattr(listed, "id"):
            listed = [listed]
        numbers = []
        for item in listed:
            name = item.id if hasattr(item, "id") and not isinstance(item, str) else item
            if not isinstance(name, str):
                raise TypeError("%s: %ss are named by id or cobra %s, not %s"
                                % (caller, entity, entity.capitalize(), type(item).__name__))
            if name not in where:
                raise ValueError("%s: %s %r is not in the model" % (caller, entity, name))
            numbers.append(where[name])
        numbered.append(np.array(numbers, dtype=np.int32))
    return numbered


def _knockout_sets(numbered, count):
    """The sets of one member from each list, each set once in the order
    first met, as rows (-1 where a set has fewer members)."""
    if len(numbered) == 1:
        _, first = np.unique(numbered[0], return_index=True)
        return numbered[0][np.sort(first)].reshape(-1, 1).astype(np.int32)
    a, b = np.meshgrid(numbered[0], numbered[1], indexing="ij")
    low, high = np.minimum(a, b).ravel(), np.maximum(a, b).ravel()
    high = np.where(low == high, -1, high)
    codes = low.astype(np.int64) * (count + 1) + (high + 1)
    _, first = np.unique(codes, return_index=True)
    keep = np.sort(first)
    return np.stack([low[keep], high[keep]], axis=1).astype(np.int32)


def _frame(sets, names, result):
    ids = [{names[k] for k in row if k >= 0} for row in sets.tolist()]
    status = [STATUS_NAMES.get(s, "failed") for s in result["status"].tolist()]
    return pd.DataFrame({"ids": ids, "growth": result["growth"], "status": status})
