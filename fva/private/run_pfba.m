function r = run_pfba(problem, opts)
% FVA within pFBA's bound: the objective held at percent of its optimum
% and the total absolute flux at most pfbaFactor times its least there,
% then the asked reactions' ranges of that model on the engine.
  solver = opts.solver;
  if strcmp(solver, 'auto')
    solver = 'glpk';
  end
  p = call_analysis('pfba', problem, opts.pfbaFactor, ...
                    struct('percent', opts.percent, 'solver', solver));
  bounded = problem;
  for name = {'c', 'S', 'b', 'csense', 'lb', 'ub', 'osense'}
    bounded.(name{1}) = p.(name{1});
  end
  bounded.n = numel(p.c);
  bounded.m = size(p.S, 1);
  % The bounded model holds the objective itself: the engine holds no more.
  held = opts;
  held.percent = 0;
  r = run_engine(bounded, held);
  r.objective = p.optimum;
  r.held = p.optimum + problem.osense * (1 - opts.percent / 100) * abs(p.optimum);
  r.percent = opts.percent;
  r.pfbaFactor = opts.pfbaFactor;
  r.minimumTotal = p.minimumTotal;
  if opts.fluxVectors
    % The split parts of reversible reactions are the bounded model's own.
    r.fba = r.fba(1:problem.n, :);
    r.minFluxes = r.minFluxes(1:problem.n, :);
    r.maxFluxes = r.maxFluxes(1:problem.n, :);
  end
end
