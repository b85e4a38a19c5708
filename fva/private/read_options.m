function opts = read_options(args, problem)
% Check the name-value options of fva and fill in their defaults.
  opts = struct('percent', 100, 'reactions', (1:problem.n)', 'solver', 'glpk', ...
                'fluxVectors', false, 'workers', 1, 'threads', 0, 'progress', [], ...
                'checkpoint', '', 'loopless', false, 'errors', true, 'exact', false, ...
                'conditions', [], 'pfbaFactor', [], 'looplessSeconds', 540);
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
  refuse_with_analysis(opts);
  if opts.exact && opts.loopless
    error('fva:badOption', ['exact certifies the linear ends the threads solve; loopless ' ...
                            'ranges come from mixed-integer solves: give one of them.']);
  end
  if isempty(opts.progress)
    % Loopless runs take about five times as long as ordinary ones (iJO1366, Recon3D).
    opts.progress = expected_seconds(problem, numel(opts.reactions), opts.workers) * (1 + 4 * opts.loopless) > 5;
  end
  if opts.percent > 0 && opts.percent < 1
    warning('fva:percentFraction', ['percent is a percentage: %g holds the objective at %g %% ' ...
            'of the way to the optimum. For a fraction of %g, pass percent %g.'], ...
            opts.percent, opts.percent, opts.percent, 100 * opts.percent);
  end
end

function refuse_with_analysis(opts)
  % Conditions and the parsimonious bound run on the engine's threads.
  for name = {'conditions', 'pfbaFactor'}
    if ~isempty(opts.(name{1})) && (opts.loopless || opts.workers > 1 || ...
                                    ~isempty(opts.checkpoint) || strcmp(opts.solver, 'cplex'))
      error('fva:badOption', ['%s runs on the engine''s threads; it takes no loopless, ' ...
                              'workers, checkpoint or solver ''cplex''.'], name{1});
    end
  end
  if ~isempty(opts.conditions) && ~isempty(opts.pfbaFactor)
    error('fva:badOption', 'Give conditions or pfbaFactor, not both.');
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
      if ~ischar(value) || ~any(strcmpi(value, {'glpk', 'clp', 'cplex'}))
        error('fva:badOption', 'solver must be ''glpk'', ''clp'' or ''cplex''.');
      end
      value = lower(value);
    case 'checkpoint'
      if ~(ischar(value) && (isrow(value) || isempty(value)))
        error('fva:badOption', 'checkpoint must be the name of a folder, as text.');
      end
    case 'threads'
      if ~isnumeric(value) || ~isscalar(value) || ~(value >= 1 && value <= 4096) || value ~= fix(value)
        error('fva:badOption', 'threads must be a whole number from 1 to 4096.');
      end
      value = double(value);
    case 'conditions'
      value = read_conditions(value, problem);
    case 'pfbaFactor'
      if ~isnumeric(value) || ~isscalar(value) || ~isreal(value) || ~(value >= 1 && value < Inf)
        error('fva:badOption', 'pfbaFactor must be a finite number of at least 1, e.g. 1.1.');
      end
      value = double(value);
    case 'looplessSeconds'
      if ~isnumeric(value) || ~isscalar(value) || ~isreal(value) || ~(value > 0)
        error('fva:badOption', 'looplessSeconds must be a positive number of seconds, e.g. 540.');
      end
      value = double(value);
    case 'workers'
      if ~isnumeric(value) || ~isscalar(value) || ~(value >= 1) || value ~= fix(value)
        error('fva:badOption', 'workers must be a whole number of at least 1.');
      end
      value = double(value);
    otherwise
      value = true_false(name, value);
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
  refuse_ambiguous(ids, rxns);
  idx = idx(:);
end

function refuse_ambiguous(ids, rxns)
  % An id that model.rxns holds twice names no one reaction.
  [unique_ids, ~, which] = unique(rxns);
  repeated = unique_ids(accumarray(which(:), 1) > 1);
  asked = intersect(repeated, ids);
  if ~isempty(asked)
    where = find(strcmp(rxns, asked{1}));
    error('fva:ambiguousReaction', ['Reaction id ''%s'' is ambiguous: model.rxns holds it ' ...
                                    'at positions %s. Pass reaction numbers instead.'], ...
          asked{1}, strjoin(arrayfun(@num2str, where(:)', 'UniformOutput', false), ' and '));
  end
end
