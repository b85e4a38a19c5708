function model = mat_model(file)
% The COBRA-style model struct of a MAT file, in the conventions fva reads
% (see fvaread's help). readmat reads the model (which struct is the model,
% osenseStr, csense, A and S, b) and copies its variable alone into a
% scratch file; the other fields of the struct are loaded from that copy
% as the file has them, so that no other variable of the file is read.
  if ~exist('readmat', 'file')
    error('fvaread:notRead', '%s: readmat, which reads MAT model files, is not on the path.', file);
  end
  copy = [tempname() '.mat'];
  cleanup = onCleanup(@() delete_if_there(copy));
  try
    [read, variable] = readmat(file, copy);
  catch err
    if ~strcmp(err.identifier, 'readmat:notRead')
      rethrow(err);
    end
    error('fvaread:notRead', '%s', err.message);
  end
  source = file;
  if exist(copy, 'file')
    source = copy;                      % v7.3 files are loaded as they are
  end
  try
    contents = load(source, variable);
  catch err
    error('fvaread:notRead', '%s: not a readable MAT file (%s).', file, err.message);
  end
  model = contents.(variable);
  for name = {'A', 'osenseStr', 'rev'}
    if isfield(model, name{1})
      model = rmfield(model, name{1});
    end
  end
  for name = {'S', 'b', 'c', 'lb', 'ub', 'csense', 'osense'}
    model.(name{1}) = read.(name{1});
  end
  for name = {'rxns', 'mets', 'rxnNames', 'metNames', 'genes', 'grRules', 'subSystems'}
    if isfield(model, name{1}) && ischar(model.(name{1}))
      model.(name{1}) = cellstr(model.(name{1}));  % one row per id, as MATLAB's char matrices hold them
    elseif isfield(model, name{1})
      model.(name{1}) = model.(name{1})(:);
    end
  end
  if isfield(model, 'subSystems') && iscell(model.subSystems)
    model.subSystems = cellfun(@subsystem_text, model.subSystems, 'UniformOutput', false);
  end
  if size(model.S, 2) == 0
    error('fvaread:notRead', '%s: the model has no reactions.', file);
  end
end

function delete_if_there(file)
  if exist(file, 'file')
    delete(file);
  end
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
