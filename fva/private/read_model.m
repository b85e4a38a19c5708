function [problem, labels] = read_model(model)
% Check the model (a struct, or the name of a file that fvaread reads) and
% turn it into the plug-ins' nine inputs; labels holds the reactions'
% rxnNames and subSystems, those of them the model has.
  if ischar(model) || isa(model, 'string')
    model = read_model_file(model);
  end
  if ~isstruct(model) || numel(model) ~= 1
    error('fva:badModel', ['The model must be one struct with the fields S, c, lb and ub, ' ...
                           'or the name of a model file; it is %s.'], size_text(model));
  end
  for name = {'S', 'c', 'lb', 'ub'}
    if ~isfield(model, name{1})
      error('fva:badModel', 'The model has no field %s (%s).', name{1}, field_meaning(name{1}));
    end
  end
  S = model.S;
  if (isnumeric(S) || islogical(S)) && ~isreal(S)
    error('fva:badModel', 'model.S holds complex numbers; every coefficient must be real.');
  end
  if ~(isnumeric(S) || islogical(S)) || ndims(S) ~= 2 || size(S, 2) == 0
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
  labels = reaction_labels(model, n);
end

function labels = reaction_labels(model, n)
  % Names and subsystems travel with the result, so that what prints or
  % writes it needs the model no more.
  labels = struct();
  if isfield(model, 'rxnNames')
    labels.rxnNames = label_texts(model.rxnNames, 'rxnNames', n, false);
  end
  if isfield(model, 'subSystems')
    labels.subSystems = label_texts(model.subSystems, 'subSystems', n, true);
  end
end

function texts = label_texts(field, name, n, severalAllowed)
  % One text per reaction; [] for none, and, for subsystems, a cell of
  % texts where a reaction belongs to several ('a; b').
  if ischar(field) && size(field, 1) == n
    field = cellstr(field);
  elseif isa(field, 'string')
    field = cellstr(field);
  end
  if ~iscell(field) || numel(field) ~= n
    error('fva:badModel', ['model.%s must hold %d texts, one per reaction (the columns of ' ...
                           'model.S); it holds %s.'], name, n, size_text(field));
  end
  texts = field(:);
  for i = 1:n
    t = texts{i};
    if severalAllowed && iscell(t) && all(cellfun(@ischar, t(:)))
      t = strjoin(cellfun(@(s) s(:)', t(:)', 'UniformOutput', false), '; ');
    elseif isempty(t) && (isnumeric(t) || iscell(t) || ischar(t))
      t = '';
    end
    if ~ischar(t)
      error('fva:badModel', 'model.%s{%d} is %s; it must be text.', name, i, size_text(t));
    end
    texts{i} = t(:)';
  end
end

function v = numeric_field(model, name, count, what, default)
  if ~isfield(model, name)
    v = default;
    return
  end
  v = model.(name);
  if isnumeric(v) && ~isreal(v)
    error('fva:badModel', 'model.%s holds complex numbers; it must hold %d real numbers, one per %s.', ...
          name, count, what);
  end
  if ~(isnumeric(v) || islogical(v)) || ~isvector(v) && ~isempty(v) || numel(v) ~= count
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
  if iscell(csense)
    csense = cell_of_letters(csense);
  end
  if ~ischar(csense) || numel(csense) ~= m
    error('fva:badModel', ['model.csense must hold %d characters, one per metabolite ' ...
                           '(the rows of model.S); it holds %s.'], m, size_text(csense));
  end
  csense = upper(csense(:));
  bad = find(~ismember(csense, 'EGL'), 1);
  if ~isempty(bad)
    error('fva:badModel', ['model.csense(%d) is ''%s''; use ''E'' (=), ''G'' (>=) or ' ...
                           '''L'' (<=).'], bad, csense(bad));
  end
end

function letters = cell_of_letters(entries)
  % COBRA files store csense as a cell of one-character texts as well.
  letter = cellfun(@(e) ischar(e) && numel(e) == 1, entries(:));
  bad = find(~letter, 1);
  if ~isempty(bad)
    error('fva:badModel', ['model.csense{%d} is %s; each entry must be one of the ' ...
                           'characters ''E'' (=), ''G'' (>=) or ''L'' (<=).'], bad, ...
          size_text(entries{bad}));
  end
  letters = [entries{:}];
end

function osense = objective_sense(model)
  % osense as COBRA models give it; files without it may carry osenseStr.
  osense = -1;
  if isfield(model, 'osense')
    osense = model.osense;
    if ~isnumeric(osense) || ~isscalar(osense) || ~isreal(osense) || ~(osense == 1 || osense == -1)
      error('fva:badModel', 'model.osense must be -1 (maximise) or 1 (minimise).');
    end
    osense = double(osense);
  elseif isfield(model, 'osenseStr')
    words = {'max', 'min'};
    if ~ischar(model.osenseStr) || ~any(strcmpi(model.osenseStr, words))
      error('fva:badModel', 'model.osenseStr must be ''max'' or ''min''.');
    end
    osense = 2 * find(strcmpi(model.osenseStr, words)) - 3;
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
  elseif isnumeric(v) && ~isreal(v)
    text = sprintf('a complex %s of %d x %d', class(v), size(v, 1), size(v, 2));
  else
    text = sprintf('a %s of %d x %d', class(v), size(v, 1), size(v, 2));
  end
end
