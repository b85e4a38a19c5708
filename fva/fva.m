function varargout = fva(model, varargin)
%FVA  Flux variability analysis of a metabolic model.
%
%   r = FVA(model) finds the optimum of the model's objective, holds the
%   objective at 90 % of that optimum, and returns the smallest and the
%   largest flux of every reaction.
%
%   r = FVA(model, name, value, ...) takes these options:
%     'percent'      share of the optimum to hold, 0 to 100 (default 90)
%     'reactions'    the reactions to analyse: ids (a cell array of ids or
%                    one id as text), reaction numbers, or a logical mask
%                    over model.rxns; any shape. Results come in this
%                    order; a reaction may be listed more than once.
%                    Default: every reaction.
%     'solver'       'glpk' (default, the bandmoor plug-in) or 'cplex'
%                    (the bandwick plug-in)
%     'fluxVectors'  true adds the flux vectors to r (default false)
%     'workers'      how many processes share the work (default 1). Above
%                    1 the reaction list is split into chunks, two per
%                    worker, run in Octave by parcellfun of the parallel
%                    package (pkg load parallel) and in MATLAB by parfor on
%                    the current pool. Each chunk solves the model's own
%                    optimum again before its reactions.
%     'progress'     true or false; by default on when the analysis is
%                    expected to take more than a few seconds. Shows how
%                    many reactions are done and the time left, on one
%                    line that updates in place. A run with one worker
%                    then analyses a sixteenth of the reactions first, to
%                    learn the pace, and the rest in chunks of ten
%                    minutes or more, reporting after each.
%
%   The model is a struct with the fields
%     S        m x n stoichiometric matrix (one column per reaction)
%     c        n objective coefficients
%     lb, ub   n lower and upper flux bounds; -Inf and Inf are allowed
%     b        m right-hand sides (default zeros)
%     csense   m characters, 'E' (=), 'G' (>=) or 'L' (<=) (default all 'E')
%     osense   -1 maximises, 1 minimises (default -1)
%     rxns     n reaction ids (default 'R1', 'R2', ...)
%   Vectors may be rows or columns. A field of the wrong size or type, an
%   unknown reaction id or option, or a model that the plug-in refuses is
%   an error that names the field or value.
%
%   The result r is a struct with the fields
%     rxns       ids of the analysed reactions, in the order asked
%     min, max   their smallest and largest flux (column vectors); an
%                unbounded flux is -Inf or Inf, a flux that was not found
%                is NaN
%     objective  the optimum of the model itself
%     percent    the share of it that was held
%     solver     'glpk' or 'cplex'
%     status     code: 0 the analysis ran to its end, 1 the model itself
%                       has no optimum, 2 the solver failed on a reaction
%                message: what the code means for this run, in words
%                reaction: the id of the reaction whose problem was not
%                       solved ('' when none)
%   and, with 'fluxVectors' true,
%     fba        n x 1 flux vector of the optimum
%     minFluxes  n x k; column i is the flux vector at which the i-th
%                reaction of r.rxns reached its minimum (NaN where that
%                flux is unbounded)
%     maxFluxes  likewise for the maxima
%
%   [lo, hi] = FVA(...) returns the minima and maxima alone; a status
%   other than 0 is then a warning (identifier fva:notSolved) that names
%   the reaction where the solver stopped. [lo, hi, status] = FVA(...)
%   returns the status instead of warning, as r = FVA(...) does.
%
%   When the solver fails on a reaction, the sweep of its chunk stops
%   there: that flux and every later one of the chunk (all minima come
%   before all maxima) are NaN. Other chunks are not affected.
%
%   Example (the toy network of the demo, in demo/):
%     model = toy_model();
%     r = fva(model);
%     disp([r.min r.max])
%     r = fva(model, 'reactions', {'PGI', 'EX_ac'}, 'percent', 100);
%     [lo, hi] = fva(model, 'reactions', 1:3, 'workers', 2);
%     fvaplot(r)
%
%   See also FVAPLOT, BANDMOOR, BANDWICK.

  if nargin < 1
    error('fva:badCall', 'fva needs a model: r = fva(model, name, value, ...).');
  end
  if nargout > 3
    error('fva:badCall', 'fva returns r, or [lo, hi], or [lo, hi, status].');
  end
  problem = read_model(model);
  opts = read_options(varargin, problem);
  problem.percent = opts.percent;
  problem.solver = opts.solver;
  require_plugin(opts.solver);

  asked = opts.reactions;
  [list, column] = distinct_reactions(asked, problem.n);
  [chunks, workers] = plan_chunks(list, opts);
  progress = start_progress(opts.progress, numel(list));
  cleanup = onCleanup(@() forget_progress(progress));  %#ok<NASGU> also on an error
  parts = run_chunks(problem, chunks, workers, opts.fluxVectors, progress);
  finish_progress(progress);

  r = assemble_result(problem, parts, asked, column, opts.fluxVectors);
  if nargout == 2 && r.status.code ~= 0
    warning('fva:notSolved', '%s', r.status.message);
  end
  if nargout <= 1
    varargout = {r};
  else
    varargout = {r.min, r.max, r.status};
    varargout = varargout(1:nargout);
  end
end

% ---------------------------------------------------------------- model --

function problem = read_model(model)
  if ~isstruct(model) || numel(model) ~= 1
    error('fva:badModel', 'The model must be one struct with the fields S, c, lb and ub.');
  end
  for name = {'S', 'c', 'lb', 'ub'}
    if ~isfield(model, name{1})
      error('fva:badModel', 'The model has no field %s (%s).', name{1}, field_meaning(name{1}));
    end
  end
  S = model.S;
  if ~(isnumeric(S) || islogical(S)) || ndims(S) ~= 2 || ~isreal(S) || size(S, 2) == 0
    error('fva:badModel', ['model.S must be a real m x n matrix with one column per ' ...
                           'reaction (and at least one reaction).']);
  end
  [m, n] = size(S);
  if m == 0
    error('fva:badModel', 'model.S has no rows: the model needs at least one metabolite.');
  end
  problem.S = sparse(double(S));
  if any(~isfinite(nonzeros(problem.S)))
    error('fva:badModel', 'model.S holds NaN or Inf; every coefficient must be a finite number.');
  end
  problem.m = m;
  problem.n = n;
  perReaction = 'reaction (the columns of model.S)';
  problem.c = numeric_field(model, 'c', n, perReaction, []);
  problem.lb = numeric_field(model, 'lb', n, perReaction, []);
  problem.ub = numeric_field(model, 'ub', n, perReaction, []);
  problem.b = numeric_field(model, 'b', m, 'metabolite (the rows of model.S)', zeros(m, 1));
  problem.csense = sense_field(model, m);
  problem.osense = objective_sense(model);
  problem.rxns = reaction_ids(model, n);
  check_values(problem);
end

function v = numeric_field(model, name, count, what, default)
  if ~isfield(model, name)
    v = default;
    return
  end
  v = model.(name);
  if ~(isnumeric(v) || islogical(v)) || ~isreal(v) || ~isvector(v) && ~isempty(v) || numel(v) ~= count
    error('fva:badModel', 'model.%s must hold %d real numbers, one per %s; it holds %s.', ...
          name, count, what, size_text(v));
  end
  v = full(double(v(:)));
end

function check_values(problem)
  if any(isnan([problem.c; problem.b])) || any(isinf([problem.c; problem.b]))
    error('fva:badModel', 'model.c and model.b must hold finite numbers, without NaN or Inf.');
  end
  bad = find(isnan(problem.lb) | isnan(problem.ub) | problem.lb > problem.ub | ...
             problem.lb == Inf | problem.ub == -Inf, 1);
  if ~isempty(bad)
    error('fva:badModel', ['Reaction %s (number %d) has lb = %g and ub = %g, which allow ' ...
                           'no flux: lb must not be above ub, and neither may be NaN.'], ...
          problem.rxns{bad}, bad, problem.lb(bad), problem.ub(bad));
  end
end

function csense = sense_field(model, m)
  if ~isfield(model, 'csense')
    csense = repmat('E', m, 1);
    return
  end
  csense = model.csense;
  if iscell(csense) && all(cellfun(@ischar, csense(:)))
    csense = [csense{:}];
  end
  if ~ischar(csense) || numel(csense) ~= m
    error('fva:badModel', ['model.csense must hold %d characters, one per metabolite ' ...
                           '(the rows of model.S); it holds %s.'], m, size_text(csense));
  end
  csense = upper(csense(:));
  bad = find(~ismember(csense, 'EGL'), 1);
  if ~isempty(bad)
    error('fva:badModel', ['model.csense(%d) is ''%s''; use ''E'' (=), ''G'' (>=) or ' ...
                           '''L'' (<=).'], bad, model.csense(bad));
  end
end

function osense = objective_sense(model)
  osense = -1;
  if isfield(model, 'osense')
    osense = model.osense;
    if ~isnumeric(osense) || ~isscalar(osense) || ~(osense == 1 || osense == -1)
      error('fva:badModel', 'model.osense must be -1 (maximise) or 1 (minimise).');
    end
    osense = double(osense);
  end
end

function ids = reaction_ids(model, n)
  if ~isfield(model, 'rxns')
    ids = cellstr(num2str((1:n)', 'R%d'));
    ids = strtrim(ids);
    return
  end
  ids = model.rxns;
  if ischar(ids) && size(ids, 1) == n
    ids = cellstr(ids);
  elseif isa(ids, 'string')
    ids = cellstr(ids);
  end
  if ~iscell(ids) || numel(ids) ~= n || ~all(cellfun(@ischar, ids(:)))
    error('fva:badModel', ['model.rxns must hold %d reaction ids as text, one per reaction ' ...
                           '(the columns of model.S); it holds %s.'], n, size_text(ids));
  end
  ids = ids(:);
end

function text = field_meaning(name)
  switch name
    case 'S'
      text = 'the stoichiometric matrix';
    case 'c'
      text = 'the objective coefficients';
    case 'lb'
      text = 'the lower flux bounds';
    otherwise
      text = 'the upper flux bounds';
  end
end

function text = size_text(v)
  if isempty(v)
    text = 'nothing';
  else
    text = sprintf('a %s of %d x %d', class(v), size(v, 1), size(v, 2));
  end
end

% -------------------------------------------------------------- options --

function opts = read_options(args, problem)
  opts = struct('percent', 90, 'reactions', (1:problem.n)', 'solver', 'glpk', ...
                'fluxVectors', false, 'workers', 1, 'progress', []);
  known = fieldnames(opts);
  if mod(numel(args), 2) ~= 0
    error('fva:badOption', 'Options come in pairs: fva(model, ''percent'', 95, ...).');
  end
  for i = 1:2:numel(args)
    name = args{i};
    if ~ischar(name) || ~any(strcmpi(name, known))
      error('fva:badOption', 'Unknown option %s; the options are %s.', option_text(name), ...
            strjoin(known', ', '));
    end
    name = known{strcmpi(name, known)};
    opts.(name) = option_value(name, args{i + 1}, problem);
  end
  if isempty(opts.progress)
    opts.progress = expected_seconds(problem, numel(opts.reactions), opts.workers) > 5;
  end
end

function value = option_value(name, value, problem)
  switch name
    case 'percent'
      if ~isnumeric(value) || ~isscalar(value) || ~isreal(value) || ~(value >= 0 && value <= 100)
        error('fva:badOption', 'percent must be a number from 0 to 100.');
      end
      value = double(value);
    case 'reactions'
      value = reaction_numbers(value, problem);
    case 'solver'
      if ~ischar(value) || ~any(strcmpi(value, {'glpk', 'cplex'}))
        error('fva:badOption', 'solver must be ''glpk'' or ''cplex''.');
      end
      value = lower(value);
    case 'workers'
      if ~isnumeric(value) || ~isscalar(value) || ~(value >= 1) || value ~= fix(value)
        error('fva:badOption', 'workers must be a whole number of at least 1.');
      end
      value = double(value);
    otherwise
      if ~(islogical(value) || isnumeric(value)) || ~isscalar(value)
        error('fva:badOption', '%s must be true or false.', name);
      end
      value = logical(value);
  end
end

function text = option_text(name)
  if ischar(name)
    text = ['''' name ''''];
  else
    text = sprintf('(a %s where an option name should be)', class(name));
  end
end

function idx = reaction_numbers(chosen, problem)
  n = problem.n;
  if isa(chosen, 'string')
    chosen = cellstr(chosen);
  end
  if ischar(chosen)
    chosen = cellstr(chosen);
  end
  if iscell(chosen)
    idx = reactions_by_id(chosen(:), problem.rxns);
  elseif islogical(chosen)
    if numel(chosen) ~= n
      error('fva:badOption', ['A logical reactions mask needs %d entries, one per reaction; ' ...
                              'it has %d.'], n, numel(chosen));
    end
    idx = find(chosen(:));
  elseif isnumeric(chosen) && isreal(chosen)
    idx = double(chosen(:));
    bad = find(idx < 1 | idx > n | idx ~= fix(idx), 1);
    if ~isempty(bad)
      error('fva:badOption', 'Reaction number %g does not exist: the model has reactions 1 to %d.', ...
            idx(bad), n);
    end
  else
    error('fva:badOption', 'reactions must be ids, reaction numbers or a logical mask.');
  end
end

function idx = reactions_by_id(ids, rxns)
  if ~all(cellfun(@ischar, ids))
    error('fva:badOption', 'Every reaction id must be text.');
  end
  [found, idx] = ismember(ids, rxns);
  if ~all(found)
    unknown = ids(~found);
    shown = strjoin(unknown(1:min(3, end))', ''', ''');
    error('fva:unknownReaction', 'Reaction ''%s'' is not in model.rxns (%d unknown id(s)).', ...
          shown, numel(unknown));
  end
  idx = idx(:);
end

function require_plugin(solver)
  plugin = plugin_name(solver);
  if ~any(exist(plugin) == [2 3])  %#ok<EXIST> the plug-in may be a MEX file or an M file
    error('fva:noSolver', 'The %s plug-in %s is not on the path (addpath the folder that holds it).', ...
          upper(solver), plugin);
  end
end

function name = plugin_name(solver)
  if strcmp(solver, 'glpk')
    name = 'bandmoor';
  else
    name = 'bandwick';
  end
end

% ------------------------------------------------------------- planning --

function seconds = expected_seconds(problem, k, workers)
  % A rough guess of solve time from the model's size, measured with GLPK
  % on models of 10^4 to 4*10^4 nonzeros; it only decides on progress.
  perSolve = max(2e-5, 6e-4 * (nnz(problem.S) / 1e4) ^ 2);
  seconds = 2 * k * perSolve / workers;
end

function [list, column] = distinct_reactions(asked, n)
  % Solve each reaction once; column(i) is where asked(i) sits in list.
  if isempty(asked)
    list = zeros(0, 1);
    column = zeros(0, 1);
    return
  end
  [sorted, order] = sort(asked);
  repeat = [false; diff(sorted) == 0];
  keep = true(numel(asked), 1);
  keep(order(repeat)) = false;
  list = asked(keep);
  where = zeros(n, 1);
  where(list) = 1:numel(list);
  column = where(asked);
end

function [chunks, workers] = plan_chunks(list, opts)
  % Two chunks per worker, so that a slow chunk does not hold the rest
  % back; a run with one worker is one chunk (run_paced may split it).
  k = numel(list);
  count = 1;
  if opts.workers > 1
    count = max(1, min(2 * opts.workers, k));
  end
  workers = min(opts.workers, count);
  chunks = split_list(list, count);
end

function chunks = split_list(list, count)
  edges = round(linspace(0, numel(list), count + 1));
  chunks = cell(1, count);
  for i = 1:count
    chunks{i} = list(edges(i) + 1:edges(i + 1));
  end
end

% -------------------------------------------------------------- running --

function parts = run_chunks(problem, chunks, workers, withVectors, progress)
  count = numel(chunks);
  if workers == 1 && progress.on
    parts = run_paced(problem, chunks{1}, withVectors, progress);
  elseif workers == 1
    parts = {solve_chunk(problem, chunks{1}, withVectors, progress)};
  elseif exist('OCTAVE_VERSION', 'builtin')
    load_parallel_package();
    % The workers reach fva's subfunctions only through a handle, and get
    % the model once with the job, not once per chunk: sending it is slow.
    solve = @solve_chunk_safely;
    numbers = rmfield(problem, 'rxns');
    job = @(list) solve(numbers, list, withVectors, progress);
    parts = parcellfun(workers, job, chunks, 'UniformOutput', false, 'VerboseLevel', 0);
  else
    parts = run_with_parfor(problem, chunks, workers, withVectors, progress);
  end
  for i = 1:count
    if isfield(parts{i}, 'failure')
      rethrow(parts{i}.failure);
    end
  end
end

function parts = run_paced(problem, list, withVectors, progress)
  % One worker can report only between plug-in calls, and every call
  % solves the optimum again and starts its sweep cold. So a short first
  % call gives the pace, and the rest goes in calls of ten minutes or more.
  k = numel(list);
  first = ceil(k / 16);
  started = tic;
  parts = {solve_chunk(problem, list(1:first), withVectors, progress)};
  rest = list(first + 1:end);
  if isempty(rest)
    return
  end
  restSeconds = toc(started) / first * numel(rest);
  count = max(1, min(numel(rest), floor(restSeconds / 600)));
  parts = [parts, cell(1, count)];
  chunks = split_list(rest, count);
  for i = 1:count
    parts{i + 1} = solve_chunk(problem, chunks{i}, withVectors, progress);
  end
end

function load_parallel_package()
  if ~exist('parcellfun', 'file')
    try
      pkg('load', 'parallel');
    catch
      error('fva:noParallel', ['workers above 1 need the parallel package of Octave ' ...
                               '(Debian: apt-get install octave-parallel).']);
    end
  end
end

function parts = run_with_parfor(problem, chunks, workers, withVectors, progress)
  % In MATLAB the pool may be a cluster without a shared disk: count the
  % finished reactions through a data queue in this session.
  parts = cell(1, numel(chunks));
  queue = [];
  if progress.on
    queue = parallel.pool.DataQueue;
    afterEach(queue, @(count) note_progress(progress, count));
  end
  silent = progress;
  silent.on = false;
  parfor (i = 1:numel(chunks), workers)
    parts{i} = solve_chunk_safely(problem, chunks{i}, withVectors, silent);
    if ~isempty(queue)
      send(queue, numel(chunks{i}));
    end
  end
end

function part = solve_chunk_safely(problem, list, withVectors, progress)
  % A worker's error comes back as data so that its words survive; as a
  % plain struct, which travels between processes in either host.
  try
    part = solve_chunk(problem, list, withVectors, progress);
  catch failure
    part.failure = struct('message', failure.message, 'identifier', failure.identifier);
  end
end

function part = solve_chunk(problem, list, withVectors, progress)
  if withVectors
    out = call_plugin(problem, list, 7);
  else
    out = call_plugin(problem, list, 4);
  end
  if out{4} == 2 && ~withVectors
    out = call_plugin(problem, list, 7);  % rerun to see where the sweep stopped
  end
  part = chunk_part(out, list, withVectors);
  note_progress(progress, numel(list));
end

function part = chunk_part(out, list, withVectors)
  k = numel(list);
  part.reactions = list;
  part.code = out{4};
  part.text = out{end};
  part.objective = out{3};
  part.lo = out{1}(list);
  part.hi = out{2}(list);
  part.solved = true(2 * k, 1);   % minima, then maxima, in list order
  if part.code == 1
    part.solved(:) = false;
  elseif part.code == 2
    part.solved = results_written(out{6}, out{7});
  end
  part.lo(~part.solved(1:k)) = NaN;
  part.hi(~part.solved(k + 1:end)) = NaN;
  if withVectors
    part.fba = out{5};
    part.minFluxes = out{6};
    part.maxFluxes = out{7};
  end
end

function solved = results_written(minFluxes, maxFluxes)
  % The plug-in leaves the flux vectors it did not reach all zero; the
  % sweep stopped at the first of the trailing zero columns.
  written = [any(minFluxes ~= 0, 1), any(maxFluxes ~= 0, 1)]';
  stop = find(written, 1, 'last') + 1;
  if isempty(stop)
    stop = 1;
  end
  stop = min(stop, numel(written));
  solved = (1:numel(written))' < stop;
end

function out = call_plugin(problem, list, outputs)
  args = {problem.c, problem.S, problem.b, problem.csense, problem.lb, problem.ub, ...
          problem.percent, problem.osense, list(:)};
  out = cell(1, outputs + 1);
  if strcmp(problem.solver, 'glpk')
    try
      [out{1:outputs}] = bandmoor(args{:});
    catch failure
      error('fva:refused', 'GLPK (bandmoor) refused the model: %s %s', failure.message, ...
            plugin_glossary());
    end
    out{end} = '';
  else
    [out(1:outputs), out{end}] = call_bandwick(args, outputs);
  end
end

function [out, text] = call_bandwick(args, outputs)
  % bandwick prints its refusals and assigns no output; it never errors.
  % Named outputs, not [out{:}]: Octave fills a cs-list with no values.
  answered = false;
  if outputs == 4
    text = evalc('try, [o1, o2, o3, o4] = bandwick(args{:}); answered = true; catch, end');
    if answered
      out = {o1, o2, o3, o4};
    end
  else
    text = evalc(['try, [o1, o2, o3, o4, o5, o6, o7] = bandwick(args{:}); ' ...
                  'answered = true; catch, end']);
    if answered
      out = {o1, o2, o3, o4, o5, o6, o7};
    end
  end
  text = strtrim(text);
  if ~answered
    error('fva:refused', 'CPLEX (bandwick) refused the model: %s %s', ...
          strrep(text, sprintf('\n'), ' '), plugin_glossary());
  end
end

function text = plugin_glossary()
  text = ['(The plug-ins call model.S A, model.c f, model.lb LB, model.ub UB ' ...
          'and the reaction list REACTIONIDX.)'];
end

% --------------------------------------------------------------- result --

function r = assemble_result(problem, parts, asked, column, withVectors)
  part = [parts{:}];
  solved = {part.solved};
  lo = vertcat(part.lo);
  hi = vertcat(part.hi);
  r.rxns = problem.rxns(asked);
  r.min = reshape(lo(column), [], 1);
  r.max = reshape(hi(column), [], 1);
  r.objective = part(1).objective;
  if any([part.code] == 1)
    r.objective = NaN;
  end
  r.percent = problem.percent;
  r.solver = problem.solver;
  r.status = run_status(problem, parts, solved);
  if withVectors
    r.fba = part(1).fba;
    minFluxes = [part.minFluxes];
    maxFluxes = [part.maxFluxes];
    r.minFluxes = minFluxes(:, column);
    r.maxFluxes = maxFluxes(:, column);
  end
end

function status = run_status(problem, parts, solved)
  codes = cellfun(@(p) p.code, parts);
  status = struct('code', max(codes), 'message', '', 'reaction', '');
  switch status.code
    case 0
      status.message = 'The analysis ran to its end.';
    case 1
      status.message = ['The model itself has no optimum (it is infeasible or unbounded), ' ...
                        'so no flux range was found.'];
    otherwise
      [status.reaction, status.message] = where_stopped(problem, parts, solved);
  end
  text = strtrim(strjoin(cellfun(@(p) p.text, parts, 'UniformOutput', false), ' '));
  if ~isempty(text) && status.code ~= 0
    status.message = sprintf('%s The solver said: %s', status.message, ...
                             strrep(text, sprintf('\n'), ' '));
  end
end

function [reaction, message] = where_stopped(problem, parts, solved)
  first = find(cellfun(@(p) p.code == 2, parts), 1);
  k = numel(parts{first}.lo);
  stop = find(~solved{first}, 1);
  list = parts{first}.reactions;
  reaction = problem.rxns{list(mod(stop - 1, k) + 1)};
  bound = 'smallest';
  if stop > k
    bound = 'largest';
  end
  missing = sum(cellfun(@(s) sum(~s), solved));
  message = sprintf(['The solver could not find the %s flux of reaction %s; the sweep ' ...
                     'stopped there, and %d result(s) have no value (NaN).'], bound, ...
                    reaction, missing);
end

% ------------------------------------------------------------- progress --

function progress = start_progress(on, total)
  progress.on = on;
  progress.total = total;
  progress.start = clock();
  progress.file = '';
  if on
    % Workers are separate processes: they add their counts to one file.
    progress.file = tempname();
    fclose(fopen(progress.file, 'w'));
    show_progress_line(0, total, 0);
  end
end

function note_progress(progress, count)
  if ~progress.on
    return
  end
  if isempty(progress.file)
    done = count;
  else
    fid = fopen(progress.file, 'a');
    fprintf(fid, '%d\n', count);
    fclose(fid);
    fid = fopen(progress.file, 'r');
    done = sum(fscanf(fid, '%d'));
    fclose(fid);
  end
  show_progress_line(done, progress.total, etime(clock(), progress.start));
end

function finish_progress(progress)
  if progress.on
    fprintf('\rfva: %d of %d reactions done in %s%s\n', progress.total, progress.total, ...
            duration_text(etime(clock(), progress.start)), blanks(20));
  end
end

function forget_progress(progress)
  if ~isempty(progress.file) && exist(progress.file, 'file')
    delete(progress.file);
  end
end

function show_progress_line(done, total, elapsed)
  if done == 0
    line = sprintf('fva: 0 of %d reactions done', total);
  else
    left = elapsed / done * (total - done);
    line = sprintf('fva: %d of %d reactions done, about %s left', done, total, ...
                   duration_text(left));
  end
  fprintf('\r%-60s', line);
  if exist('OCTAVE_VERSION', 'builtin')
    fflush(stdout);
  end
end

function text = duration_text(seconds)
  seconds = round(seconds);
  if seconds < 60
    text = sprintf('%d s', seconds);
  elseif seconds < 3600
    text = sprintf('%d min %d s', floor(seconds / 60), mod(seconds, 60));
  else
    text = sprintf('%d h %d min', floor(seconds / 3600), round(mod(seconds, 3600) / 60));
  end
end
