function model = mat_model(file)
% The COBRA-style model struct of a MAT file, in the conventions fva reads
% (see fvaread's help).
  try
    contents = load(file);
  catch err
    error('fvaread:notRead', '%s: not a readable MAT file (%s).', file, err.message);
  end
  model = the_model_struct(contents, file);
  model = matrix_field(model, file);
  [m, n] = size(model.S);
  model = objective_sense(model, file);
  model = constraint_senses(model, m, file);
  if ~isfield(model, 'b')
    model.b = zeros(m, 1);
  end
  for name = {'b', 'c', 'lb', 'ub', 'rxns', 'mets', 'rxnNames', 'metNames', 'genes', ...
              'grRules', 'subSystems'}
    if isfield(model, name{1}) && ischar(model.(name{1}))
      model.(name{1}) = cellstr(model.(name{1}));  % one row per id, as MATLAB's char matrices hold them
    elseif isfield(model, name{1})
      model.(name{1}) = model.(name{1})(:);
    end
  end
  if isfield(model, 'subSystems') && iscell(model.subSystems)
    model.subSystems = cellfun(@subsystem_text, model.subSystems, 'UniformOutput', false);
  end
  if isfield(model, 'rev')
    model = rmfield(model, 'rev');
  end
  if n == 0
    error('fvaread:notRead', '%s: the model has no reactions.', file);
  end
end

function model = the_model_struct(contents, file)
  names = fieldnames(contents);
  structs = names(cellfun(@(v) isstruct(contents.(v)) && isscalar(contents.(v)), names));
  if numel(structs) > 1
    structs = structs(cellfun(@(v) isfield(contents.(v), 'S') || isfield(contents.(v), 'A'), ...
                              structs));
  end
  if isempty(structs)
    error('fvaread:notRead', '%s: the file holds no model struct (its variables: %s).', file, ...
          variable_list(names));
  end
  if numel(structs) > 1
    error('fvaread:notRead', '%s: the file holds several model structs (%s); load it and pass one.', ...
          file, variable_list(structs));
  end
  model = contents.(structs{1});
end

function model = matrix_field(model, file)
  if isfield(model, 'S')
    if isfield(model, 'A')
      model = rmfield(model, 'A');
    end
  elseif isfield(model, 'A')
    model.S = model.A;
    model = rmfield(model, 'A');
  else
    error('fvaread:notRead', '%s: the model has no stoichiometric matrix (no field S or A).', file);
  end
  if isnumeric(model.S) || islogical(model.S)
    model.S = sparse(double(model.S));
  end
end

function model = objective_sense(model, file)
  if isfield(model, 'osense')
    sense = model.osense;
  elseif isfield(model, 'osenseStr')
    word = lower(strtrim(char(model.osenseStr)));
    if any(strcmp(word, {'max', 'maximize', 'maximise'}))
      sense = -1;
    elseif any(strcmp(word, {'min', 'minimize', 'minimise'}))
      sense = 1;
    else
      error('fvaread:notRead', '%s: osenseStr is ''%s''; expected ''max'' or ''min''.', file, word);
    end
  else
    sense = -1;
  end
  model.osense = sense;
  if isfield(model, 'osenseStr')
    model = rmfield(model, 'osenseStr');
  end
end

function model = constraint_senses(model, m, file)
  if ~isfield(model, 'csense') || isempty(model.csense)
    model.csense = repmat('E', m, 1);
    return;
  end
  sense = model.csense;
  if iscell(sense)
    if ~all(cellfun(@(s) ischar(s) && numel(s) == 1, sense(:)))
      error('fvaread:notRead', '%s: csense is a cell array but not of single characters.', file);
    end
    sense = [sense{:}];
  end
  if ~ischar(sense)
    error('fvaread:notRead', '%s: csense must be characters (E, L, G), not %s.', file, class(sense));
  end
  model.csense = upper(sense(:));
end

function text = subsystem_text(value)
  if iscell(value)
    parts = value(cellfun(@ischar, value));
    text = strjoin(parts(:)', '; ');
  elseif ischar(value)
    text = value;
  else
    text = '';
  end
end

function text = variable_list(names)
  if isempty(names)
    text = 'none';
  else
    text = strjoin(names(:)', ', ');
  end
end
