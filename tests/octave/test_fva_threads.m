function test_fva_threads()
% fva's default route, the threaded engine: its ranges against the
% plug-ins' route, 'threads' and 'solver' 'clp', the routes' options
% refused in words, unbounded ranges, progress from inside the call.
  addpath(fullfile(fileparts(mfilename('fullpath')), '..', '..', 'demo'));
  toy = toy_model();
  n = numel(toy.rxns);

  % At 100 % the engine holds the optimum itself, certified for the data;
  % the plug-ins hold z rounded down to 1e-6, a looser row, so their ranges
  % hold the engine's and reach past them by that much over the slope.
  r = fva(toy);
  p = fva(toy, 'workers', 1);
  assert(r.status.code == 0 && strcmp(r.solver, 'glpk') && isequal(r.rxns, toy.rxns));
  expect_close(r.held, r.objective, 0, 'held at 100 %');
  assert(p.held < r.held && abs(r.objective - p.objective) < 1e-12);
  assert(all(p.min <= r.min + 1e-9 & p.max >= r.max - 1e-9), 'plug-in ranges hold the engine''s');
  expect_close([r.min; r.max], [p.min; p.max], 1e-4, 'engine against the plug-ins');
  e = fvaengine(toy.c, toy.S, toy.b, toy.csense, toy.lb, toy.ub, -1, (1:n)', ...
                struct('percent', 90, 'threads', 1));
  for options = {{}, {'threads', 3}, {'solver', 'clp'}, {'threads', 1, 'solver', 'clp'}}
    t = fva(toy, 'percent', 90, options{1}{:});
    expect_close([t.min; t.max], [e.min; e.max], 1e-9, sprintf('%s', options{1}{:}));
  end
  c = fva(toy, 'solver', 'clp');
  assert(strcmp(c.solver, 'clp') && strcmp(r.solver, 'glpk'), 'the toy runs on GLPK by default');

  % Repeats, order and flux vectors as on the other route.
  r = fva(toy, 'reactions', {'PGI', 'EX_ac', 'PGI'}, 'fluxVectors', true, 'percent', 90);
  assert(isequal(r.rxns, toy.rxns([3 10 3])) && isequal(size(r.minFluxes), [n 3]));
  expect_close(r.minFluxes([3 10 3] + n * (0:2)), r.min, 1e-9, 'minimum vectors');
  expect_close(toy.S * r.maxFluxes, zeros(9, 3), 1e-9, 'maximum vectors are steady states');

  % Unbounded: pyruvate in and out freely, a cycle with no bound.
  open = toy;
  open.S = [toy.S, sparse(5, 1, 1, 9, 1), sparse(5, 1, -1, 9, 1)];
  open.lb = [toy.lb; 0; 0];
  open.ub = [toy.ub; Inf; Inf];
  open.c = [toy.c; 0; 0];
  open.rxns = [toy.rxns; {'IN_pyr'; 'OUT_pyr'}];
  u = fva(open, 'reactions', {'IN_pyr', 'OUT_pyr'});
  assert(isequal(u.max, [Inf; Inf]) && all(isfinite(u.min)), 'unbounded maxima');

  % The two routes are chosen by name, never both.
  cases = {
    {'threads', 2, 'workers', 2},  'two routes'
    {'threads', 2, 'solver', 'cplex'}, 'cplex plug-in runs with workers'
    {'workers', 2, 'solver', 'clp'}, 'clp runs on the engine'
    {'threads', 0},                 'threads must be a whole number'
    {'threads', 2.5},               'threads must be a whole number'
  };
  for i = 1:rows(cases)
    try
      fva(toy, cases{i, 1}{:});
      error('case %d was accepted', i);
    catch failure
      assert(strcmp(failure.identifier, 'fva:badOption'), 'case %d: %s', i, failure.message);
      assert(~isempty(strfind(failure.message, cases{i, 2})), 'case %d: %s', i, failure.message);
    end
  end

  % Progress comes from inside the one call and ends on the count.
  text = evalc('q = fva(toy, ''progress'', true);');
  assert(~isempty(strfind(text, sprintf('%d of %d reactions done in', n, n))), text);
  assert(isempty(evalc('fva(toy);')), 'a quick run shows no progress');
end
