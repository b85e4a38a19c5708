function test_fva()
% fva: the struct and its options, reaction selection and order, missing
% fields, flux vectors, errors in a modeller's words, and failed solves.
  addpath(fullfile(fileparts(mfilename('fullpath')), '..', '..', 'demo'));
  toy = toy_model();
  n = numel(toy.rxns);
  [fmin, fmax, opt, ~] = bandmoor(toy.c, toy.S, toy.b, toy.csense, toy.lb, toy.ub, 90, -1, (1:n)');

  r = fva(toy);
  assert(isequal(r.rxns, toy.rxns) && r.objective == opt && r.status.code == 0);
  assert(isequal(r.min, fmin) && isequal(r.max, fmax) && ~isfield(r, 'fba'));
  assert(ischar(r.status.message) && isempty(r.status.reaction));

  check_selection(toy, fmin, fmax);
  check_defaults(toy, r);
  check_flux_vectors(toy);
  check_errors(toy);
  check_no_optimum();
  check_failed_reaction(toy);

  % The CPLEX plug-in gives the same ranges.
  c = fva(toy, 'solver', 'cplex', 'percent', 100);
  g = fva(toy, 'percent', 100);
  expect_close([c.min; c.max], [g.min; g.max], 1e-6, 'cplex against glpk');

  % Progress, when asked for, ends on the count of reactions done.
  text = evalc('p = fva(toy, ''progress'', true);');
  assert(~isempty(strfind(text, sprintf('%d of %d reactions done in', n, n))), text);
  expect_close([p.min; p.max], [r.min; r.max], 1e-9, 'with progress, in two chunks');
  assert(isempty(evalc('fva(toy);')), 'a quick run shows no progress');
end

function check_selection(toy, fmin, fmax)
  % Ids, numbers and masks of any shape; the caller's order; repeats.
  mask = false(1, numel(toy.rxns));
  mask([3 10]) = true;
  cases = {
    {'EX_ac', 'PGI', 'EX_ac'},   [10 3 10]
    ['PGI'; 'TCA'],              [3 8]
    'BIOMASS',                   13
    [12 1; 3 3],                 [12 3 1 3]
    reshape(mask, 1, 1, []),     [3 10]
    [],                          zeros(1, 0)
  };
  for i = 1:size(cases, 1)
    want = cases{i, 2}(:);
    r = fva(toy, 'reactions', cases{i, 1});
    assert(isequal(r.rxns, toy.rxns(want)), 'case %d: ids', i);
    assert(isequal(r.min, fmin(want)) && isequal(r.max, fmax(want)), 'case %d: values', i);
  end
  [lo, hi, status] = fva(toy, 'reactions', {'PGI'});
  assert(lo == fmin(3) && hi == fmax(3) && status.code == 0);
end

function check_defaults(toy, full)
  % Without b, csense, osense and rxns the model means the same.
  bare = rmfield(toy, {'b', 'csense', 'osense', 'rxns'});
  bare.lb = bare.lb';                    % rows are fine
  r = fva(bare);
  assert(isequal(r.min, full.min) && isequal(r.max, full.max));
  assert(strcmp(r.rxns{13}, 'R13'));
  % Minimising: the objective row now holds biomass down.
  toy.osense = 1;
  toy.c = -toy.c;
  r = fva(toy, 'reactions', 'BIOMASS');
  expect_close([r.objective, r.min, r.max], [-full.objective, full.min(13), full.max(13)], ...
               1e-6, 'minimising');
end

function check_flux_vectors(toy)
  r = fva(toy, 'reactions', {'PGI', 'EX_ac', 'PGI'}, 'fluxVectors', true);
  n = numel(toy.rxns);
  assert(isequal(size(r.fba), [n 1]) && isequal(size(r.minFluxes), [n 3]));
  expect_close(toy.c' * r.fba, r.objective, 1e-9, 'objective of the optimum');
  expect_close(r.minFluxes([3 10 3] + n * (0:2)), r.min, 1e-9, 'minimum vectors');
  expect_close(r.maxFluxes([3 10 3] + n * (0:2)), r.max, 1e-9, 'maximum vectors');
  assert(isequal(r.minFluxes(:, 1), r.minFluxes(:, 3)));
end

function check_errors(toy)
  flat = toy;
  flat.S = sparse(size(toy.S, 1), size(toy.S, 2));
  cases = {
    % model change           options                         id                    words
    {'lb', toy.lb(1:12)},    {},                             'fva:badModel',       'model.lb must hold 13'
    {'b', [0; 0]},           {},                             'fva:badModel',       'model.b must hold 9'
    {'csense', 'EXEEEEEEE'}, {},                             'fva:badModel',       'model.csense(2)'
    {'osense', 2},           {},                             'fva:badModel',       'model.osense'
    {'ub', [-1; toy.ub(2:end)]}, {'reactions', 1},           'fva:badModel',       'Reaction EX_glc'
    {'rxns', {'a'}},         {},                             'fva:badModel',       'model.rxns'
    {},                      {'reactions', {'PGI', 'NOPE'}}, 'fva:unknownReaction', '''NOPE'''
    {},                      {'reactions', 14},              'fva:badOption',      'number 14'
    {},                      {'reactions', true(1, 3)},      'fva:badOption',      'needs 13 entries'
    {},                      {'precent', 95},                'fva:badOption',      '''precent'''
    {},                      {'percent', 120},               'fva:badOption',      'percent'
    {},                      {'workers', 0},                 'fva:badOption',      'workers'
    {},                      {'solver', 'clp'},              'fva:badOption',      'solver'
    {},                      {'percent'},                    'fva:badOption',      'pairs'
    {'S', flat.S},           {'solver', 'cplex'},            'fva:refused',        'must be non-zero'
    {'S', flat.S},           {'solver', 'cplex', 'workers', 2}, 'fva:refused',     'must be non-zero'
  };
  for i = 1:size(cases, 1)
    [change, opts, id, words] = cases{i, :};
    model = toy;
    if ~isempty(change)
      model.(change{1}) = change{2};
    end
    try
      fva(model, opts{:});
      error('case %d was accepted', i);
    catch err
      assert(strcmp(err.identifier, id), 'case %d: %s: %s', i, err.identifier, err.message);
      assert(~isempty(strfind(err.message, words)), 'case %d: %s', i, err.message);
    end
  end
  try
    fva(rmfield(toy, 'c'));
    error('a model without c was accepted');
  catch err
    assert(~isempty(strfind(err.message, 'no field c')), err.message);
  end
end

function check_no_optimum()
  % mini is infeasible as published: status 1, no values, and a warning
  % only where no status is returned.
  s = load(fullfile(models_dir(), 'mini.mat'));
  r = fva(s.model);
  assert(r.status.code == 1 && all(isnan([r.min; r.max; r.objective])));
  lastwarn('');
  [lo, hi] = fva(s.model);
  [~, id] = lastwarn();
  assert(strcmp(id, 'fva:notSolved') && all(isnan([lo; hi])));
end

function check_failed_reaction(toy)
  % A stand-in plug-in that fails on the minimum of reaction 3: the sweep
  % stops there, its chunk's later results are NaN, other chunks stand.
  folder = tempname();
  mkdir(folder);
  write_failing_plugin(fullfile(folder, 'bandmoor.m'));
  addpath(folder);
  restore = onCleanup(@() remove_folder(folder));
  r = fva(toy, 'reactions', 1:5);
  assert(r.status.code == 2 && strcmp(r.status.reaction, 'PGI'), r.status.message);
  assert(~isempty(strfind(r.status.message, 'smallest flux of reaction PGI')), r.status.message);
  assert(isequaln(r.min', [-1 -2 NaN NaN NaN]) && all(isnan(r.max)));
  lastwarn('');
  [lo, hi] = fva(toy, 'reactions', [4 3], 'workers', 2);
  [message, id] = lastwarn();
  assert(strcmp(id, 'fva:notSolved') && ~isempty(strfind(message, 'PGI')), message);
  assert(isequaln([lo hi], [-4 4; NaN NaN]));
end

function write_failing_plugin(file)
  fid = fopen(file, 'w');
  fprintf(fid, '%s\n', ...
    'function [lo, hi, opt, res, fba, vmin, vmax] = bandmoor(f, S, b, cs, l, u, p, o, list)', ...
    '  n = size(S, 2); k = numel(list); lo = zeros(n, 1); hi = lo; opt = 1; res = 0;', ...
    '  fba = ones(n, 1); vmin = zeros(n, k); vmax = vmin;', ...
    '  for i = 1:k', ...
    '    if list(i) == 3, res = 2; return; end', ...
    '    lo(list(i)) = -list(i); vmin(:, i) = 1;', ...
    '  end', ...
    '  for i = 1:k', ...
    '    hi(list(i)) = list(i); vmax(:, i) = 1;', ...
    '  end', ...
    'end');
  fclose(fid);
end

function remove_folder(folder)
  rmpath(folder);
  delete(fullfile(folder, 'bandmoor.m'));
  rmdir(folder);
end
