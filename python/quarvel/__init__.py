"""quarvel: flux variability analysis of metabolic models on a threaded C++
engine, with loopless FVA and a reader of SBML and COBRA MAT files.

    import quarvel
    model = quarvel.read_model("e_coli_core.xml.gz")
    ranges = quarvel.fva(model, fraction_of_optimum=0.9)   # a pandas.DataFrame

quarvel.conditions_fva runs FVA under several conditions in one call.
quarvel.cobra holds drop-ins for cobrapy's flux_variability_analysis,
find_blocked_reactions, gene and reaction deletions and essential genes
and reactions.
"""

from .analysis import conditions_fva, fva
from .errors import Infeasible, OptimizationError, Unbounded
from .model import Model, read_model

__all__ = ["fva", "conditions_fva", "read_model", "Model", "Infeasible", "Unbounded", "OptimizationError"]
