"""The exceptions of quarvel. When cobrapy is installed they subclass its
own, so that code which catches cobra.exceptions.Infeasible catches ours."""

try:
    from cobra.exceptions import Infeasible as _CobraInfeasible
    from cobra.exceptions import OptimizationError as _CobraOptimizationError
    from cobra.exceptions import Unbounded as _CobraUnbounded
except ImportError:  # cobrapy is optional
    _CobraOptimizationError = RuntimeError

    class _CobraInfeasible(RuntimeError):
        pass

    class _CobraUnbounded(RuntimeError):
        pass


class OptimizationError(_CobraOptimizationError):
    """The model's own optimum could not be found."""


class Infeasible(OptimizationError, _CobraInfeasible):
    """No flux vector satisfies the model's constraints."""


class Unbounded(OptimizationError, _CobraUnbounded):
    """The model's objective has no finite optimum."""
