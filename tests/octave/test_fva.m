function test_fva()
% fva: the struct and its options, reaction selection and order, missing
% fields, flux vectors, errors in a modeller's words, warnings, the held
% objective in either direction, and failed solves.
  addpath(fullfile(fileparts(mfilename('fullpath')), '..', '..', 'demo'));
  toy = toy_model();
  n = numel(toy.rxns);
  [fmin, fmax, opt, ~] = bandmoor(toy.c, toy.S, toy.b, toy.csense, toy.lb, toy.ub, 100, -1, (1:n)');

  r = fva(toy, 'workers', 1);     % percent 100 by default; the plug-ins
  assert(isequal(r.rxns, toy.rxns) && r.objective == opt && r.status.code == 0);
  assert(isequal(r.min, fmin) && isequal(r.max, fmax) && ~isfield(r, 'fba'));
  assert(ischar(r.status.message) && isempty(r.status.reaction));
  assert(r.percent == 100 && r.held == fvaheldobjective(opt, true, 100));

  check_selection(toy, fmin, fmax);
  check_defaults(toy, r);
  check_flux_vectors(toy);
  check_errors(toy);
  check_missing_plugin(toy);
  check_model_file(toy);
  check_warnings(toy);
  check_held_objective(toy);
  check_no_optimum();
  check_failed_reaction(toy);
  check_memory_shortage(toy);
  check_checkpoint(toy);

  % The CPLEX plug-in gives the same ranges.
  c = fva(toy, 'workers', 1, 'solver', 'cplex', 'percent', 100);
  g = fva(toy, 'workers', 1, 'percent', 100);
  expect_close([c.min; c.max], [g.min; g.max], 1e-6, 'cplex against glpk');

  % Progress, when asked for, ends on the count of reactions done.
  text = evalc('p = fva(toy, ''workers'', 1, ''progress'', true);');
  assert(~isempty(strfind(text, sprintf('%d of %d reactions done in', n, n))), text);
  expect_close([p.min; p.max], [r.min; r.max], 1e-9, 'with progress, in two chunks');
  assert(isempty(evalc('fva(toy, ''workers'', 1);')), 'a quick run shows no progress');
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
    r = fva(toy, 'workers', 1, 'reactions', cases{i, 1});
    assert(isequal(r.rxns, toy.rxns(want)), 'case %d: ids', i);
    assert(isequal(r.min, fmin(want)) && isequal(r.max, fmax(want)), 'case %d: values', i);
  end
  [lo, hi, status] = fva(toy, 'workers', 1, 'reactions', {'PGI'});
  assert(lo == fmin(3) && hi == fmax(3) && status.code == 0);
end

function check_defaults(toy, full)
  % Without b, csense, osense and rxns the model means the same.
  bare = rmfield(toy, {'b', 'csense', 'osense', 'rxns'});
  bare.lb = bare.lb';                    % rows are fine
  r = fva(bare, 'workers', 1);
  assert(isequal(r.min, full.min) && isequal(r.max, full.max));
  assert(strcmp(r.rxns{13}, 'R13'));
  % Minimising: the objective row now holds biomass down.
  toy.osense = 1;
  toy.c = -toy.c;
  r = fva(toy, 'workers', 1, 'reactions', 'BIOMASS');
  expect_close([r.objective, r.min, r.max], [-full.objective, full.min(13), full.max(13)], ...
               1e-6, 'minimising');
  % COBRA's osenseStr where osense is missing; csense as a cell of letters.
  toy = rmfield(toy, 'osense');
  toy.osenseStr = 'min';
  toy.csense = cellstr(toy.csense);
  s = fva(toy, 'workers', 1, 'reactions', 'BIOMASS');
  assert(isequal([s.objective s.min s.max], [r.objective r.min r.max]), 'osenseStr min');
end

function check_flux_vectors(toy)
  r = fva(toy, 'workers', 1, 'reactions', {'PGI', 'EX_ac', 'PGI'}, 'fluxVectors', true);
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
    {'csense', {'E' 'X' 'E' 'E' 'E' 'E' 'E' 'E' 'E'}}, {},   'fva:badModel',       'model.csense(2) is ''X'''
    {'csense', {'E' 'E' 5 'E' 'E' 'E' 'E' 'E' 'E'}}, {},     'fva:badModel',       'model.csense{3} is a double'
    {'csense', {'E' 'EE' 'E' 'E' 'E' 'E' 'E' 'E'}}, {},      'fva:badModel',       'model.csense{2} is a char of 1 x 2'
    {'c', toy.c + 1i},       {},                             'fva:badModel',       'model.c holds complex numbers'
    {'lb', complex(toy.lb)}, {},                             'fva:badModel',       'model.lb holds complex numbers'
    {'S', toy.S * 1i},       {},                             'fva:badModel',       'model.S holds complex numbers'
    {'osense', [], 'osenseStr', 'maximise'}, {},             'fva:badModel',       'osenseStr'
    {'rxns', [toy.rxns(1:12); {'PGI'}]}, {'reactions', {'EX_glc', 'PGI'}}, 'fva:ambiguousReaction', 'positions 3 and 13'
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
    {},                      {'checkpoint', 5},              'fva:badOption',      'checkpoint'
    {},                      {'percent'},                    'fva:badOption',      'pairs'
    {},                      {'exact', true},                'fva:badOption',      'exact certifies the ends the threads'
    {},                      {'exact', true, 'loopless', true}, 'fva:badOption',   'loopless ranges'
    {'S', flat.S},           {'solver', 'cplex'},            'fva:refused',        'must be non-zero'
    {'S', flat.S},           {'solver', 'cplex', 'workers', 2}, 'fva:refused',     'must be non-zero'
  };
  for i = 1:size(cases, 1)
    [change, opts, id, words] = cases{i, :};
    model = toy;
    for j = 1:2:numel(change)
      model.(change{j}) = change{j + 1};
    end
    if isfield(model, 'osense') && isempty(model.osense)
      model = rmfield(model, 'osense');
    end
    try
      fva(model, 'workers', 1, opts{:});
      error('case %d was accepted', i);
    catch err
      assert(strcmp(err.identifier, id), 'case %d: %s: %s', i, err.identifier, err.message);
      assert(~isempty(strfind(err.message, words)), 'case %d: %s', i, err.message);
    end
  end
  try
    fva(rmfield(toy, 'c'), 'workers', 1);
    error('a model without c was accepted');
  catch err
    assert(~isempty(strfind(err.message, 'no field c')), err.message);
  end
end

function check_no_optimum()
  % mini is infeasible as published: an error, or, when the caller asks
  % for it, status 1 and no values (every route: test_fva_no_optimum).
  s = load(fullfile(models_dir(), 'mini.mat'));
  r = fva(s.model, 'workers', 1, 'errors', false);
  assert(r.status.code == 1 && all(isnan([r.min; r.max; r.objective])));
  lastwarn('');
  [lo, hi, status] = fva(s.model, 'workers', 1);
  assert(isempty(lastwarn()) && status.code == 1 && all(isnan([lo; hi])));
end

function check_missing_plugin(toy)
  % With the help files alone on the path, fva says that the plug-in is
  % not built, whichever plug-in; the help file itself says so too.
  source = fullfile(fileparts(mfilename('fullpath')), '..', '..');
  folders = {fullfile(source, 'glpk_plugin'), fullfile(source, 'cplex_plugin')};
  addpath(folders{:});
  restore = onCleanup(@() rmpath(folders{:}));
  for solver = {'glpk', 'cplex'}
    try
      fva(toy, 'workers', 1, 'solver', solver{1});
      error('fva ran with the help file of the %s plug-in alone', solver{1});
    catch err
      assert(strcmp(err.identifier, 'fva:noSolver'), '%s: %s', err.identifier, err.message);
      assert(~isempty(strfind(err.message, 'not built: run make')), err.message);
    end
  end
  try
    bandwick(toy.c, toy.S, toy.b, toy.csense, toy.lb, toy.ub, 100, -1, 1);
    error('the help file of bandwick ran');
  catch err
    assert(strcmp(err.identifier, 'bandwick:notBuilt'), err.message);
  end
end

function check_model_file(toy)
  % A file name goes through fvaread; without fvaread, the error says so.
  file = [tempname() '.mat'];
  model = toy;
  save('-v7', file, 'model');
  restore = onCleanup(@() delete(file));
  if exist('fvaread', 'file')
    r = fva(file, 'workers', 1);
    assert(isequal([r.min r.max], [fva(toy, 'workers', 1).min fva(toy, 'workers', 1).max]), 'a model read from a file');
  else
    try
      fva(file, 'workers', 1);
      error('a file name was taken without fvaread');
    catch err
      assert(strcmp(err.identifier, 'fva:noReader'), err.message);
      assert(~isempty(strfind(err.message, 'fvaread')), err.message);
    end
  end
end

function check_warnings(toy)
  % Habits that mislead: a fraction where a percentage is meant, an
  % objective that is all zero. Percent 0 and 1 are plain percentages.
  flat = toy;
  flat.c(:) = 0;
  cases = {
    % model  options             warning
    toy,     {'percent', 0.9},   'fva:percentFraction'
    flat,    {},                 'fva:zeroObjective'
    toy,     {'percent', 1},     ''
    toy,     {'percent', 0},     ''
  };
  for i = 1:size(cases, 1)
    lastwarn('');
    model = cases{i, 1};
    options = cases{i, 2};
    evalc('r = fva(model, ''workers'', 1, ''reactions'', 13, options{:});');   % keeps the log clean
    [message, id] = lastwarn();
    assert(strcmp(id, cases{i, 3}), 'case %d: warning %s (%s)', i, id, message);
    assert(r.status.code == 0, 'case %d still runs', i);
  end
end

function check_held_objective(toy)
  % The objective falls short of the optimum z by at most (1 - p/100)|z|,
  % in either direction and for either sign of z; a maximised model with
  % z > 0 is the plug-ins' own rule (covered above). ATPM is forced to at
  % least atpm, so its minimum is positive and the maximum of -ATPM is
  % negative.
  cases = {
    % c on ATPM  osense  ATPM lb  percent  z
    1,           1,      0.125,   90,      0.125
    1,           1,      1,       50,      1
    -1,          -1,     1,       90,      -1
    -1,          -1,     0.125,   0,       -0.125
  };
  for i = 1:size(cases, 1)
    [sign, osense, atpm, percent, z] = cases{i, :};
    model = toy;
    model.c(:) = 0;
    model.c(12) = sign;
    model.osense = osense;
    model.lb(12) = atpm;
    bound = z + osense * (1 - percent / 100) * abs(z);
    [lo, hi, zr] = fva_reference(model, 200 - percent, 1:13);
    for solver = {'glpk', 'cplex'}
      r = fva(model, 'workers', 1, 'percent', percent, 'solver', solver{1});
      what = sprintf('case %d (%s)', i, solver{1});
      assert(r.status.code == 0, '%s: %s', what, r.status.message);
      expect_close([r.objective r.held], [z bound], 1e-6, [what ' optimum and bound']);
      assert(r.held == fvaheldobjective(r.objective, osense == -1, 200 - percent), what);
      expect_close([r.min r.max], [lo hi], 1e-6, [what ' ranges']);
    end
  end
end

function check_failed_reaction(toy)
  % A plug-in that fails on reaction 3 stops its sweep there and leaves
  % zeros; the flux vectors before the stop are zero too (as at percent 0
  % with x = 0 allowed). fva names reaction 3 and keeps every other value,
  % with one worker or two, with or without flux vectors.
  [~, restore] = fake_plugins( ...
    '  for i = 1:k', ...
    '    if list(i) == 3 && failMin(), res = 2; return; end', ...
    '    lo(list(i)) = -list(i);', ...
    '  end', ...
    '  for i = 1:k', ...
    '    if list(i) == 3, res = 2; return; end', ...
    '    hi(list(i)) = list(i);', ...
    '  end', ...
    'end', ...
    'function yes = failMin()', ...
    '  yes = isempty(getenv(''FAKE_FAIL_MAX''));');
  cases = {
    % fail at  options                         min                max
    'min',     {},                             [-1 -2 NaN -4 -5], [1 2 NaN 4 5]
    'max',     {},                             [-1 -2 -3 -4 -5],  [1 2 NaN 4 5]
    'min',     {'workers', 2},                 [-1 -2 NaN -4 -5], [1 2 NaN 4 5]
    'max',     {'fluxVectors', true},          [-1 -2 -3 -4 -5],  [1 2 NaN 4 5]
  };
  words = struct('min', 'the smallest or the largest flux of reaction PGI', ...
                 'max', 'the largest flux of reaction PGI');
  for i = 1:size(cases, 1)
    setenv('FAKE_FAIL_MAX', ifelse_text(strcmp(cases{i, 1}, 'max'), 'yes', ''));
    r = fva(toy, 'workers', 1, 'reactions', 1:5, cases{i, 2}{:});
    assert(r.status.code == 2 && strcmp(r.status.reaction, 'PGI'), 'case %d: %s', i, ...
           r.status.message);
    assert(~isempty(strfind(r.status.message, words.(cases{i, 1}))), r.status.message);
    assert(isequaln([r.min r.max], [cases{i, 3}' cases{i, 4}']), 'case %d: values', i);
  end
  setenv('FAKE_FAIL_MAX', '');
  lastwarn('');
  [lo, hi] = fva(toy, 'reactions', [4 3], 'workers', 2);
  [message, id] = lastwarn();
  assert(strcmp(id, 'fva:notSolved') && ~isempty(strfind(message, 'PGI')), message);
  assert(isequaln([lo hi], [-4 4; NaN NaN]));
end

function text = ifelse_text(condition, yes, no)
  text = no;
  if condition
    text = yes;
  end
end

function check_memory_shortage(toy)
  % A shortage of memory is named as such, whether the host raises it or
  % bandwick prints it, at a refusal or at the model's optimum (RES 1).
  [~, restore] = fake_plugins( ...
    '  switch getenv(''FAKE_MEMORY'')', ...
    '    case ''host''', ...
    '      error(''Octave:bad-alloc'', ''out of memory or dimension too large for Octave''''s index type'');', ...
    '    case ''printed''', ...
    '      printf(''CPLEX Error  1001: Out of memory.\n''); lo = ''no outputs'';', ...
    '    case ''optimum''', ...
    '      printf(''CPLEX Error  1001: Out of memory.\n''); res = 1;', ...
    '    case ''refused''', ...
    '      error(''fake:refused'', ''a reason of its own'');', ...
    '  end');
  cases = {
    % solver  fault       identifier         words
    'glpk',   'host',     'fva:outOfMemory', 'GLPK (bandmoor) ran out of memory'
    'cplex',  'host',     'fva:outOfMemory', 'CPLEX (bandwick) ran out of memory'
    'cplex',  'printed',  'fva:outOfMemory', 'ran out of memory: CPLEX Error  1001: Out of memory.'
    'cplex',  'optimum',  'fva:outOfMemory', 'ran out of memory while it solved the model''s optimum'
    'cplex',  'refused',  'fva:refused',     'refused the model: a reason of its own'
  };
  for i = 1:size(cases, 1)
    setenv('FAKE_MEMORY', cases{i, 2});
    try
      fva(toy, 'workers', 1, 'solver', cases{i, 1});
      error('case %d was accepted', i);
    catch err
      assert(strcmp(err.identifier, cases{i, 3}), 'case %d: %s: %s', i, err.identifier, ...
             err.message);
      assert(~isempty(strfind(err.message, cases{i, 4})), 'case %d: %s', i, err.message);
    end
  end
  setenv('FAKE_MEMORY', '');
end

function check_checkpoint(toy)
  % A checkpoint folder answers what it holds, on either route, and refuses
  % another analysis, the other route's included; a run with all of it
  % kept calls no plug-in and adds no part.
  folder = tempname();
  restore = onCleanup(@() confirm_and_remove(folder));
  for route = {{}, {'workers', 1}}
    confirm_and_remove(folder);
    r = fva(toy, 'reactions', [3 10], route{1}{:}, 'checkpoint', folder);
    parts = numel(dir(fullfile(folder, 'part_*.mat')));
    [~, noPlugins] = fake_plugins('  error(''fake:called'', ''the plug-in was called'');');
    again = fva(toy, 'reactions', [10 3 10], route{1}{:}, 'checkpoint', folder);
    assert(isequal([again.min again.max], [r.min([2 1 2]) r.max([2 1 2])]), ...
           'kept values in the order asked');
    assert(numel(dir(fullfile(folder, 'part_*.mat'))) == parts, 'a kept run added a part');
    clear noPlugins
  end
  refusals = {
    {'percent', 50, 'checkpoint', folder},   'another analysis'
    {'threads', 2, 'checkpoint', folder},    'another analysis'
  };
  for i = 1:size(refusals, 1)
    try
      fva(toy, refusals{i, 1}{:});
      error('checkpoint refusal %d was accepted', i);
    catch err
      assert(strcmp(err.identifier, 'fva:badOption'), err.message);
      assert(~isempty(strfind(err.message, refusals{i, 2})), err.message);
    end
  end
end

function confirm_and_remove(folder)
  if exist(folder, 'dir')
    confirm_recursive_rmdir(false, 'local');
    rmdir(folder, 's');
  end
end
