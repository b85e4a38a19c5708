"""quarvel.cobra's knock-outs against cobrapy 0.26's on the same
cobra.Model (e_coli_core and iJO1366 from their SBML files, which hold
the gene rules): the same sets of ids, growths within 1e-7, the same
statuses, the same essential genes and reactions; and the refusals."""

import logging

import numpy as np
import pytest

cobra = pytest.importorskip("cobra")
import cobra.flux_analysis as theirs  # noqa: E402

import quarvel  # noqa: E402
import quarvel.cobra as ours  # noqa: E402
from conftest import model_path  # noqa: E402


def load_sbml(name):
    logging.getLogger("cobra").setLevel(logging.ERROR)
    model = cobra.io.read_sbml_model(model_path("source", name + ".xml.gz"))
    model.solver = "glpk"
    return model


@pytest.fixture(scope="module")
def core():
    return load_sbml("e_coli_core")


@pytest.fixture(scope="module")
def ijo():
    return load_sbml("iJO1366")


def by_ids(frame):
    assert list(frame.columns) == ["ids", "growth", "status"]
    rows = {}
    for ids, growth, status in frame.itertuples(index=False):
        assert isinstance(ids, set)
        assert frozenset(ids) not in rows, "a set of ids twice"
        rows[frozenset(ids)] = (growth, status)
    return rows


def assert_same_rows(mine, cobrapys):
    assert mine.keys() == cobrapys.keys()
    for ids, (growth, status) in cobrapys.items():
        assert mine[ids][1] == status, ids
        if np.isnan(growth):
            assert np.isnan(mine[ids][0]), ids
        else:
            assert abs(mine[ids][0] - growth) <= 1e-7, (ids, mine[ids][0], growth)


def assert_same_deletions(mine, cobrapys):
    rows = by_ids(mine)
    assert_same_rows(rows, by_ids(cobrapys))
    return rows


def first_genes(model, count):
    return [g.id for g in model.genes[:count]]


def first_reactions(model, count):
    return [r.id for r in model.reactions[:count]]


DELETIONS = [
    ("single_gene_deletion", lambda m: {}),
    ("single_reaction_deletion", lambda m: {}),
    ("single_gene_deletion", lambda m: {"gene_list": m.genes[10:30]}),
    ("single_reaction_deletion", lambda m: {"reaction_list": ["PGI", "PFK", "PGI"]}),
    ("single_reaction_deletion", lambda m: {"reaction_list": m.reactions[40:60]}),
    ("double_gene_deletion", lambda m: {"gene_list1": first_genes(m, 40)}),
    ("double_gene_deletion", lambda m: {"gene_list1": first_genes(m, 12), "gene_list2": m.genes[5:50]}),
    ("double_reaction_deletion", lambda m: {"reaction_list1": first_reactions(m, 40)}),
]


@pytest.mark.parametrize("name, arguments", DELETIONS)
def test_deletions_as_cobrapy(core, name, arguments):
    assert_same_deletions(getattr(ours, name)(core, processes=2, **arguments(core)),
                          getattr(theirs, name)(core, processes=1, **arguments(core)))


def test_deletions_read_the_bounds_of_a_with_block(core):
    aerobic = by_ids(ours.single_gene_deletion(core))
    with core:
        core.reactions.EX_o2_e.lower_bound = 0
        anaerobic = assert_same_deletions(ours.single_gene_deletion(core),
                                          theirs.single_gene_deletion(core, processes=1))
    assert any(abs(aerobic[k][0] - anaerobic[k][0]) > 0.1 for k in aerobic)
    assert_same_rows(by_ids(ours.single_gene_deletion(core)), aerobic)


def test_infeasible_knockouts_named_so(core):
    # Without b2415 (ptsH) no glucose enters, and ATPM's forced flux
    # cannot be met.
    rows = assert_same_deletions(ours.single_gene_deletion(core, ["b2415", "b0720"]),
                                 theirs.single_gene_deletion(core, ["b2415", "b0720"], processes=1))
    growth, status = rows[frozenset(["b2415"])]
    assert status == "infeasible" and np.isnan(growth)
    assert rows[frozenset(["b0720"])][1] == "optimal"


@pytest.mark.parametrize("finder", ["find_essential_genes", "find_essential_reactions"])
@pytest.mark.parametrize("threshold", [None, 0.5])
def test_essential_as_cobrapy(core, finder, threshold):
    mine = getattr(ours, finder)(core, threshold=threshold)
    cobrapys = getattr(theirs, finder)(core, threshold=threshold)
    assert mine == cobrapys
    assert all(isinstance(x, (cobra.Gene, cobra.Reaction)) for x in mine)


def test_essential_genes_of_a_file_are_ids(core):
    ids = ours.find_essential_genes(model_path("source", "e_coli_core.xml.gz"))
    assert ids == {g.id for g in theirs.find_essential_genes(core)}
    assert len(ids) == 7


def test_ijo1366_every_gene_as_cobrapy(ijo):
    assert_same_deletions(ours.single_gene_deletion(ijo, processes=4),
                          theirs.single_gene_deletion(ijo, processes=4))


@pytest.mark.parametrize("finder", ["find_essential_genes", "find_essential_reactions"])
def test_ijo1366_essential_as_cobrapy(ijo, finder):
    assert getattr(ours, finder)(ijo, processes=4) == getattr(theirs, finder)(ijo, processes=4)


def small_model(rules):
    """A -> B -> biomass, two parallel routes for the first step."""
    S = [[1, 1, -1, 0], [0, 0, 1, -1]]
    return quarvel.Model(S, c=[0, 0, 0, 1], lb=[0, 0, 0, 0], ub=[10, 10, 10, 10], rxns=["R1", "R2", "R3", "BIO"],
                         grRules=rules, genes=["g1", "g2", "g3"])


@pytest.mark.parametrize("rules, essential", [
    (["g1", "g2", "g3", ""], {"g3"}),
    (["g1 and g2", "g2", "g3", ""], {"g2", "g3"}),
    (["g1 or g3", "g2 and g3", "", ""], set()),
    (["x(1) & x(3)", "x(2) & x(3)", "", ""], {"g3"}),
])
def test_gene_rules_decide_essential_genes(rules, essential):
    assert ours.find_essential_genes(small_model(rules)) == essential


@pytest.mark.parametrize("call, error, message", [
    (lambda m: ours.single_gene_deletion(m, method="moma"), ValueError, "MOMA and ROOM"),
    (lambda m: ours.single_reaction_deletion(m, method="linear room"), ValueError, "FBA deletions only"),
    (lambda m: ours.double_gene_deletion(m, method="pfba"), ValueError, "only method is 'fba'"),
    (lambda m: ours.single_gene_deletion(m, delta=0.03), TypeError, "delta"),
    (lambda m: ours.single_gene_deletion(m, ["g9"]), ValueError, "gene 'g9' is not in the model"),
    (lambda m: ours.double_reaction_deletion(m, ["R1"], ["R7"]), ValueError, "reaction 'R7'"),
    (lambda m: ours.single_reaction_deletion(m, [3]), TypeError, "named by id"),
    (lambda m: ours.single_gene_deletion(m, processes=0), ValueError, "processes is 0"),
    (lambda m: ours.find_essential_genes(m, threshold="1%"), ValueError, "threshold is '1%'"),
])
def test_bad_arguments_refused(call, error, message):
    with pytest.raises(error, match=message):
        call(small_model(["g1", "g2", "g3", ""]))


@pytest.mark.parametrize("rule, message", [
    ("g1 and", r"reaction 2 \(R2\).*ends after"),
    ("g1 or g7", r"reaction 2 \(R2\).*g7"),
    ("x(4)", r"reaction 2 \(R2\).*x\(4\)"),
])
def test_bad_gene_rule_names_its_reaction(rule, message):
    with pytest.raises(ValueError, match=message):
        ours.single_gene_deletion(small_model(["g1", rule, "g3", ""]))


def test_essential_of_an_infeasible_model_raises():
    model = small_model(["g1", "g2", "g3", ""])
    model.lb[3], model.ub[3] = 50, 100  # more biomass than the routes can carry
    with pytest.raises(quarvel.Infeasible):
        ours.find_essential_reactions(model)
