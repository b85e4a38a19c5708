function test_fvaengine()
% fvaengine: the plug-ins' answers with their target passed in, one thread
% against many, unbounded ends, flux vectors, failures named, progress from
% inside the call, refusals in words, and the help file without the MEX.
  d = models_dir();
  check_same_as_plugins(d);
  check_threads_agree(d);
  check_coupled_same_as_alone(d);
  check_unbounded_and_flux_vectors();
  check_failures_named(d);
  check_progress();
  check_refusals();
  check_auto_solver();
  check_not_built();
end

function check_auto_solver()
  % 'auto' takes GLPK for small models and CLP from 7,000 reactions.
  for n = [6999 7000]
    S = sparse(ones(1, n));
    e = fvaengine([1; zeros(n - 1, 1)], S, 1, 'L', zeros(n, 1), ones(n, 1), -1, [1; n], ...
                  struct('solver', 'auto', 'percent', 90));
    want = {'glpk', 'clp'}{1 + (n >= 7000)};
    assert(strcmp(e.solver, want) && e.status == 0, '%d reactions: %s', n, e.solver);
    expect_close([e.min; e.max], [0.9; 0; 1; 0.1], 1e-9, sprintf('%d reactions', n));
  end
end

function [lo, hi, e] = engine(model, list, options)
  e = fvaengine(model.c, model.S, model.b, model.csense, model.lb, model.ub, model.osense, ...
                list, options);
  lo = e.min;
  hi = e.max;
end

function target = plugin_target(z, percent, osense)
  % The plug-ins round the optimum toward the looser side of the held row.
  if osense == 1
    target = ceil(z / 1e-6) * 1e-6 * percent / 100;
  else
    target = floor(z / 1e-6) * 1e-6 * percent / 100;
  end
end

function check_same_as_plugins(d)
  % Every reaction of e_coli_core within 1e-9; a sample of iJO1366 within
  % 1e-6, where both plug-in and engine sit up to 1.3e-7 off exact on
  % reactions whose whole range is below GLPK's 1e-7 tolerance.
  cases = {'e_coli_core', 0, 1e-9; 'iJO1366', 40, 1e-6};
  plugins = {'glpk', @bandmoor; 'clp', @bandwick};
  for c = 1:rows(cases)
    s = load(fullfile(d, [cases{c, 1} '.mat']));
    model = s.model;
    n = size(model.S, 2);
    list = (1:n)';
    if cases{c, 2} > 0
      list = unique([find(model.c); round(linspace(1, n, cases{c, 2}))']);
    end
    for percent = [90 100]
      for p = 1:rows(plugins)
        [pmin, pmax, z, res] = plugins{p, 2}(model.c, model.S, model.b, model.csense, ...
                                             model.lb, model.ub, percent, model.osense, list);
        assert(res == 0, '%s: plug-in RES %d', cases{c, 1}, res);
        options = struct('solver', plugins{p, 1}, 'threads', 4, ...
                         'target', plugin_target(z, percent, model.osense));
        [lo, hi, e] = engine(model, list, options);
        what = sprintf('%s at %d %% on %s', cases{c, 1}, percent, plugins{p, 1});
        assert(e.status == 0, '%s: %s', what, e.message);
        expect_close(e.objective, z, 1e-9, [what ' optimum']);
        expect_close(lo, pmin(list), cases{c, 3}, [what ' minima']);
        expect_close(hi, pmax(list), cases{c, 3}, [what ' maxima']);
        assert(e.lpsSolved + e.endsSettled + e.endsCoupled == 2 * numel(list) + 1, ...
               '%s: ends counted', what);
      end
    end
  end
end

function check_threads_agree(d)
  % Dynamic chunks: which thread solves what changes from run to run, the
  % answers only within the solver's tolerance.
  s = load(fullfile(d, 'iJO1366.mat'));
  model = s.model;
  list = round(linspace(1, size(model.S, 2), 300))';
  for solver = {'glpk', 'clp'}
    [lo1, hi1, one] = engine(model, list, struct('threads', 1, 'solver', solver{1}, 'percent', 90));
    [lo8, hi8, many] = engine(model, list, struct('threads', 8, 'chunk', 2, 'solver', solver{1}, ...
                                                  'percent', 90));
    assert(one.threads == 1 && many.threads == 8);
    expect_close(lo8, lo1, 1e-6, ['8 threads against 1, minima, ' solver{1}]);
    expect_close(hi8, hi1, 1e-6, ['8 threads against 1, maxima, ' solver{1}]);
    assert(abs(many.objective - one.objective) <= 1e-9 * abs(one.objective));
  end
end

function check_coupled_same_as_alone(d)
  % Linear pathways solved once per pathway against every reaction solved
  % on its own: e_coli_core on one thread within 1e-9, each flux vector
  % feasible and attaining its value; iJO1366 on four threads within 1e-6,
  % as the engine against bandmoor above: which basis a thread comes from
  % moves a solved value on its own, by up to 4e-8 on GLPK and 2.6e-7 on
  % CLP (reaction 846's maximum, 2.4e-5, a range below CLP's tolerances).
  cases = {'e_coli_core', 1, 1e-9, true; 'iJO1366', 4, 1e-6, false};
  for c = 1:rows(cases)
    s = load(fullfile(d, [cases{c, 1} '.mat']));
    model = s.model;
    n = size(model.S, 2);
    for solver = {'glpk', 'clp'}
      options = struct('solver', solver{1}, 'threads', cases{c, 2}, 'fluxVectors', cases{c, 4}, ...
                       'percent', 90);
      [lo, hi, on] = engine(model, (1:n)', options);
      options.couple = false;
      [lo0, hi0, off] = engine(model, (1:n)', options);
      what = sprintf('%s on %s, pathways once', cases{c, 1}, solver{1});
      assert(on.status == 0 && off.status == 0, '%s: %s', what, on.message);
      expect_close(lo, lo0, cases{c, 3}, [what ' minima']);
      expect_close(hi, hi0, cases{c, 3}, [what ' maxima']);
      assert(on.lpsSolved + on.endsSettled + on.endsCoupled == 2 * n + 1, '%s: ends counted', what);
      assert(off.endsCoupled == 0 && on.lpsSolved < off.lpsSolved, '%s: %d LPs against %d', ...
             what, on.lpsSolved, off.lpsSolved);
      if cases{c, 4}
        ends = {lo, on.minFluxes; hi, on.maxFluxes};
        for e = 1:2
          v = ends{e, 2};
          expect_close(v(sub2ind([n n], 1:n, 1:n)), ends{e, 1}, 1e-9, [what ' flux attains']);
          expect_close(model.S * v, zeros(rows(model.S), n), 1e-9, [what ' S v = 0']);
        end
      end
    end
  end
end

function model = cycle_toy()
  % Uptake (0..10) of A; A -> B two ways (one capped at 5); B <-> C as a
  % free cycle; B out, maximised. At 90 %: R1 [9 10], R2 [4 10], R3 [0 5],
  % R4 and R5 [0 Inf], R6 [9 10].
  model.S = sparse([1 -1 -1  0  0  0;
                    0  1  1 -1  1 -1;
                    0  0  0  1 -1  0]);
  model.b = zeros(3, 1);
  model.csense = 'EEE';
  model.lb = zeros(6, 1);
  model.ub = [10; Inf; 5; Inf; Inf; Inf];
  model.c = [0; 0; 0; 0; 0; 1];
  model.osense = -1;
end

function check_unbounded_and_flux_vectors()
  model = cycle_toy();
  for solver = {'glpk', 'clp'}
    options = struct('solver', solver{1}, 'fluxVectors', true, 'threads', 3, 'percent', 90);
    [lo, hi, e] = engine(model, [6; 4; 1; 4], options);
    assert(e.status == 0, e.message);
    expect_close(lo, [9; 0; 9; 0], 1e-9, ['minima on ' solver{1}]);
    assert(isequal(hi(2), Inf) && isequal(hi(4), Inf), 'unbounded maxima are Inf');
    assert(abs(e.heldTarget - 9) < 1e-13 && isequal(size(e.minFluxes), [6 4]));
    expect_close(model.S * e.fba, zeros(3, 1), 1e-9, 'optimum flux');
    list = [6 4 1 4];
    for p = 1:4
      v = e.minFluxes(:, p);
      expect_close(model.S * v, zeros(3, 1), 1e-9, sprintf('minimum flux %d', p));
      expect_close(v(list(p)), lo(p), 1e-9, sprintf('minimum flux %d attains', p));
      assert(v(6) >= 9 - 1e-9, 'minimum flux %d holds the objective', p);
    end
    assert(all(isnan(e.maxFluxes(:, 2))), 'an unbounded end has no flux vector');
    expect_close(e.maxFluxes(6, 1), 10, 1e-9, 'maximum flux attains');
  end
  % Minimised: c'v <= z + (1 - p/100)|z|.
  model.c = [1; 0; 0; 0; 0; 0];
  model.lb(6) = 2;
  model.osense = 1;
  [lo, hi, e] = engine(model, (1:6)', struct('percent', 50));
  expect_close([e.objective e.heldTarget], [2 3], 1e-12, 'minimised hold');
  expect_close([lo(1) hi(1)], [2 3], 1e-9, 'minimised uptake range');
end

function check_failures_named(d)
  % No optimum: status 1. A target past the optimum: every end fails, the
  % first is named.
  model = cycle_toy();
  model.lb(6) = 20;
  [lo, ~, e] = engine(model, (1:6)', struct());
  assert(e.status == 1 && isnan(e.objective) && all(isnan(lo)), 'no optimum');
  model = cycle_toy();
  [lo, hi, e] = engine(model, [3; 5], struct('target', 11, 'threads', 2));
  assert(e.status == 2 && e.failedReaction == 3 && ~e.failedAtMaximum, e.message);
  assert(e.failures == 4 && all(isnan([lo; hi])));
  assert(~isempty(strfind(e.message, 'smallest flux of column 3')), e.message);
end

function check_progress()
  % The handle runs on the calling thread and ends on the total; an error
  % inside it ends the call with that error after the threads stopped.
  model = cycle_toy();
  global engine_progress_calls
  engine_progress_calls = zeros(0, 2);
  options = struct('progress', @note_progress, 'progressEvery', 0, 'threads', 2);
  engine(model, (1:6)', options);
  assert(~isempty(engine_progress_calls), 'progress was called');
  assert(isequal(engine_progress_calls(end, :), [6 6]), 'progress ends on the total');
  options.progress = @(done, total, seconds) error('test:progress', 'stop here');
  try
    engine(model, (1:6)', options);
    error('an error in the progress handle should end the call');
  catch failure
    assert(strcmp(failure.identifier, 'test:progress'), failure.message);
  end
  [lo, ~, e] = engine(model, (1:6)', struct('percent', 90));
  assert(e.status == 0 && abs(lo(1) - 9) < 1e-9, 'the next call works');
end

function note_progress(done, total, seconds)
  global engine_progress_calls
  assert(seconds >= 0);
  engine_progress_calls(end + 1, :) = [done total];
end

function check_refusals()
  m = cycle_toy();
  good = {m.c, m.S, m.b, m.csense, m.lb, m.ub, -1, (1:6)', struct()};
  cases = {
    1, [1; 2],                      'c must hold 6 values; it holds 2'
    1, complex(m.c),                'c must be a real, full double vector'
    2, full(m.S),                   'S must be a real sparse double matrix'
    4, 'EEX',                       'csense(3) is ''X'''
    5, [0; 0; 0; 0; 0; NaN],        'column 6 has lb = nan'
    7, 0,                           'osense is 0'
    8, [1; 7],                      'reactions(2) = 7 is not a reaction number from 1 to 6'
    8, 1.5,                         'reactions(1) = 1.5'
    9, struct('percent', 120),      'percent is 120'
    9, struct('solver', 'cplex'),   'options.solver is ''cplex'''
    9, struct('threads', -1),       'options.threads is -1'
    9, struct('wrong', 1),          'unknown field ''wrong'''
    9, struct('progress', 3),       'options.progress must be a function handle'
    9, 'percent',                   'options must be one struct'
  };
  for i = 1:rows(cases)
    args = good;
    args{cases{i, 1}} = cases{i, 2};
    try
      fvaengine(args{:});
      error('case %d was accepted', i);
    catch failure
      assert(strcmp(failure.identifier, 'fvaengine:badInput'), 'case %d: %s', i, failure.message);
      assert(~isempty(strfind(failure.message, cases{i, 3})), 'case %d: %s', i, failure.message);
    end
  end
  try
    fvaengine(good{1:8});
    error('eight inputs were accepted');
  catch failure
    assert(~isempty(strfind(failure.message, 'takes 9 inputs')), failure.message);
  end
end

function check_not_built()
  % Without the MEX file the help file says what to do.
  folder = tempname();
  mkdir(folder);
  built = which('fvaengine');
  copyfile(fullfile(fileparts(built), 'fvaengine.m'), folder);
  addpath(folder);
  restore = onCleanup(@() cleanup_folder(folder));
  try
    fvaengine();
    error('the help file ran without complaint');
  catch failure
    assert(strcmp(failure.message, ['fvaengine is not built: run make in the repository ' ...
                                    '(or pkg install its Octave package).']), failure.message);
  end
end

function cleanup_folder(folder)
  rmpath(folder);
  confirm_recursive_rmdir(false, 'local');
  rmdir(folder, 's');
end
