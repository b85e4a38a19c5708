function test_loopless_options()
% TEST_LOOPLESS_OPTIONS  fva's 'loopless' option: refusals that name the
% problem, the result's own fields, and fvaloopless's options.
  data = load(fullfile(models_dir(), 'e_coli_core.mat'));
  model = data.model;
  expect_error(@() fva(model, 'loopless', true, 'workers', 2), 'fva:badOption', 'neither workers');
  expect_error(@() fva(model, 'loopless', true, 'solver', 'cplex'), 'fva:badOption', 'neither workers');
  expect_error(@() fva(model, 'loopless', 'yes'), 'fva:badOption', 'true or false');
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
