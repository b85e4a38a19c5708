"""quarvel: flux variability analysis of metabolic models on a threaded C++
engine, with loopless FVA and a reader of SBML and COBRA MAT files.

    import quarvel
    model = quarvel.read_model("e_coli_core.xml.gz")
    ranges = quarvel.fva(model, fraction_of_optimum=0.9)   # a pandas.DataFrame

quarvel.cobra holds drop-ins for cobrapy's flux_variability_analysis and
find_blocked_reactions.
"""

from .analysis import fva
from .errors import Infeasible, OptimizationError, Unbounded
from .model import Model, read_model

__all__ = ["fva", "read_model", "Model", "Infeasible", "Unbounded", "OptimizationError"]
