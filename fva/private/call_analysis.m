function r = call_analysis(name, problem, varargin)
% fvaanalyses(name, model..., extra...) on the checked problem, with its
% refusals said as the front door's errors.
  try
    r = fvaanalyses(name, problem.c, problem.S, problem.b, problem.csense, problem.lb, ...
                    problem.ub, problem.osense, varargin{:});
  catch failure
    analysis_failure(failure);
  end
end
