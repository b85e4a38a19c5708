function test_loopless_options()
% TEST_LOOPLESS_OPTIONS  fva's 'loopless' option: refusals that name the
% problem, the result's own fields, and fvaloopless's options.
  data = load(fullfile(models_dir(), 'e_coli_core.mat'));
  model = data.model;
  expect_error(@() fva(model, 'loopless', true, 'workers', 2), 'fva:badOption', 'neither workers');
  expect_error(@() fva(model, 'loopless', true, 'solver', 'cplex'), 'fva:badOption', 'neither workers');
  expect_error(@() fva(model, 'loopless', 'yes'), 'fva:badOption', 'true or false');
  expect_error(@() fva(model, 'loopless', true, 'checkpoint', tempname()), 'fva:badOption', 'no checkpoint');
  r = fva(model, 'loopless', true, 'percent', 90, 'reactions', {'FRD7', 'PGI'}, 'solver', 'clp');
  assert(r.loopless && r.status.code == 0, r.status.message);
  assert(isequal(r.rxns, {'FRD7'; 'PGI'}));
  expect_close(r.max(1), 0.512914169735, 1e-6, 'FRD7 loopless maximum on CLP');
  % The options of fvaloopless itself, each refusal naming its field.
  args = {model.c, sparse(model.S), model.b, model.csense, model.lb, model.ub, -1, [1 2]};
  expect_error(@() fvaloopless(args{:}, struct('milp', 'x')), 'fvaloopless:badInput', 'options.milp');
  expect_error(@() fvaloopless(args{:}, struct('percent', 120)), 'fvaloopless:badInput', 'options.percent');
  expect_error(@() fvaloopless(args{:}, struct('internal', true(3, 1))), 'fvaloopless:badInput', ...
               'options.internal');
  expect_error(@() fvaloopless(args{:}, struct('colour', 1)), 'fvaloopless:badInput', 'unknown field');
  expect_error(@() fvaloopless(model.c, sparse(model.S), model.b, model.csense, model.lb, model.ub, -1, ...
                               [0 1], []), 'fvaloopless:badInput', 'reactions(1)');
  % Marking every reaction as not internal leaves no loop: the ordinary ranges.
  e = fvaloopless(args{:}, struct('internal', false(95, 1), 'percent', 90, 'milp', 'cbc'));
  plain = fva(model, 'percent', 90, 'reactions', [1 2]);
  expect_close(e.max, plain.max, 1e-7, 'no internal reactions');
  assert(e.counts.loopReactions == 0);
  check_progress(model, args);
  check_budget(model);
end

function check_budget(model)
  % With the time budget spent before any mixed-integer solve, FRD7's
  % maximum (0.5129 loopless, 1000 through its loop with SUCDi) is not a
  % number: it is marked, comes with bounds that hold the loopless value,
  % and warns; the ends the linear programmes settle keep their values.
  lastwarn('');
  evalc(['r = fva(model, ''loopless'', true, ''percent'', 90, ''reactions'', {''FRD7'', ''PGI''}, ' ...
         '''looplessSeconds'', 1e-9);']);   % keeps the log clean
  [message, id] = lastwarn();
  assert(strcmp(id, 'fva:unsettled'), 'warning %s (%s)', id, message);
  assert(r.status.code == 2 && strcmp(r.status.identifier, 'fva:unsettled'), r.status.message);
  assert(strcmp(r.status.reaction, 'FRD7'), r.status.reaction);
  assert(isequal(r.status.unsettled, logical([0 1; 0 0])));
  assert(isnan(r.max(1)) && all(isfinite([r.min; r.max(2)])));
  bounds = r.status.maxBounds(1, :);
  assert(bounds(1) <= 0.512914169735 + 1e-7 && bounds(2) >= 0.512914169735 - 1e-7, ...
         'FRD7 maximum bounds [%g %g]', bounds(1), bounds(2));
  assert(all(isnan(r.status.minBounds(:))) && all(isnan(r.status.maxBounds(2, :))));
  expect_error(@() fva(model, 'loopless', true, 'looplessSeconds', 0), 'fva:badOption', 'looplessSeconds');
end

function check_progress(model, args)
  % Progress comes from inside the call, counts a listed reaction as often
  % as it is listed and ends on the total; an error in the handle ends the
  % call with that error.
  text = evalc('q = fva(model, ''loopless'', true, ''progress'', true);');
  assert(~isempty(strfind(text, '95 of 95 reactions done, about')), text);
  assert(~isempty(strfind(text, '95 of 95 reactions done in')), text);
  global loopless_progress_calls
  loopless_progress_calls = zeros(0, 2);
  listed = [1 13 13 24 24 24]';
  fvaloopless(args{1:end-1}, listed, struct('progress', @note_progress, 'progressEvery', 0));
  assert(isequal(loopless_progress_calls(end, :), [6 6]), 'progress ends on the listed count');
  expect_error(@() fvaloopless(args{:}, struct('progress', @(d, t, s) error('test:progress', 'stop here'))), ...
               'test:progress', 'stop here');
  expect_error(@() fvaloopless(args{:}, struct('progressEvery', -1)), 'fvaloopless:badInput', ...
               'options.progressEvery is -1');
  expect_error(@() fvaloopless(args{:}, struct('progress', 3)), 'fvaloopless:badInput', 'options.progress');
end

function note_progress(done, total, seconds)
  global loopless_progress_calls
  assert(seconds >= 0);
  loopless_progress_calls(end + 1, :) = [done total];
end

function expect_error(f, id, text)
  try
    f();
  catch err
    assert(strcmp(err.identifier, id), 'identifier %s, expected %s (%s)', err.identifier, id, err.message);
    assert(~isempty(strfind(err.message, text)), 'message "%s" does not say "%s"', err.message, text);
    return;
  end
  error('no error; expected %s', id);
end
