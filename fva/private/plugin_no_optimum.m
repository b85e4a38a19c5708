function kind = plugin_no_optimum(problem)
% Why a plug-in found no optimum of the model, which its RES 1 does not
% say: 'infeasible', 'unbounded', or 'failed' when the solver gave no
% answer. The same model without an objective tells the first two apart:
% if it has a flux vector, the objective was unbounded.
  probe = problem;
  probe.c = zeros(size(problem.c));
  answer = call_plugin(probe, zeros(0, 1), 4, 100);
  if answer.code == 1
    kind = 'infeasible';
  elseif any(isinf(problem.lb) | isinf(problem.ub))
    kind = 'unbounded';
  else
    kind = 'failed';        % finite bounds leave no objective unbounded
  end
end
