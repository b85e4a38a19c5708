function model = json_model(file)
% A COBRA JSON model file (as cobrapy writes it, plain or .gz) as the
% model struct fva takes; the objective is maximised, as cobrapy does.
  data = json_data(file);
  if ~isstruct(data) || ~isfield(data, 'reactions') || ~isfield(data, 'metabolites')
    error('fvaread:notRead', '%s: not a COBRA JSON model (no reactions and metabolites).', file);
  end
  mets = as_cell(data.metabolites);
  rxns = as_cell(data.reactions);
  m = numel(mets);
  n = numel(rxns);
  if n == 0
    error('fvaread:notRead', '%s: the model has no reactions.', file);
  end
  model.mets = cellfun(@(x) x.id, mets(:), 'UniformOutput', false);
  model.metNames = cellfun(@(x) text_field(x, 'name'), mets(:), 'UniformOutput', false);
  row = containers.Map(model.mets, num2cell(1:m));
  [i, j, v] = deal(cell(n, 1));
  model.rxns = cell(n, 1);
  model.rxnNames = cell(n, 1);
  model.grRules = cell(n, 1);
  model.subSystems = cell(n, 1);
  model.lb = zeros(n, 1);
  model.ub = zeros(n, 1);
  model.c = zeros(n, 1);
  for k = 1:n
    r = rxns{k};
    model.rxns{k} = r.id;
    model.rxnNames{k} = text_field(r, 'name');
    model.grRules{k} = text_field(r, 'gene_reaction_rule');
    model.subSystems{k} = text_field(r, 'subsystem');
    model.lb(k) = number_field(r, 'lower_bound', -1000, file);
    model.ub(k) = number_field(r, 'upper_bound', 1000, file);
    model.c(k) = number_field(r, 'objective_coefficient', 0, file);
    [i{k}, v{k}] = reaction_column(r, row, file);
    j{k} = repmat(k, numel(i{k}), 1);
  end
  model.S = sparse(vertcat(i{:}), vertcat(j{:}), vertcat(v{:}), m, n);
  model.b = zeros(m, 1);
  model.csense = repmat('E', m, 1);
  model.osense = -1;
  if isfield(data, 'genes')
    model.genes = cellfun(@(x) x.id, as_cell(data.genes), 'UniformOutput', false);
  end
  model.description = text_field(data, 'id');
end

function data = json_data(file)
  if numel(file) > 3 && strcmpi(file(end - 2:end), '.gz')
    % gzip itself, as gunzip would call it, but without gunzip's change of
    % the working folder (which breaks relative entries of the path).
    quoted = ['''' strrep(file, '''', '''\''''') ''''];
    [status, text] = system(['gzip -dc ' quoted ' 2>&1']);
    if status ~= 0
      error('fvaread:notRead', '%s: cannot unpack the file (%s).', file, strtrim(text));
    end
  else
    text = fileread(file);
  end
  try
    data = jsondecode(text, 'makeValidName', false);
  catch err
    error('fvaread:notRead', '%s: not valid JSON (%s).', file, err.message);
  end
end

function [rows, values] = reaction_column(r, row, file)
  names = {};
  if isfield(r, 'metabolites') && isstruct(r.metabolites)
    names = fieldnames(r.metabolites);
  end
  rows = zeros(numel(names), 1);
  values = zeros(numel(names), 1);
  for k = 1:numel(names)
    if ~isKey(row, names{k})
      error('fvaread:notRead', '%s: reaction ''%s'' names the metabolite ''%s'', which the model does not define.', ...
            file, r.id, names{k});
    end
    rows(k) = row(names{k});
    values(k) = r.metabolites.(names{k});
    if ~isfinite(values(k))
      error('fvaread:notRead', '%s: reaction ''%s'' gives ''%s'' a coefficient that is not finite.', ...
            file, r.id, names{k});
    end
  end
end

function value = number_field(s, name, default, file)
  value = default;
  if isfield(s, name)
    value = s.(name);
    if ischar(value)
      value = str2double(value);   % cobrapy writes "inf" and "-inf"
    end
    if ~isnumeric(value) || ~isscalar(value) || isnan(value)
      error('fvaread:notRead', '%s: reaction ''%s'' has no number for %s.', file, s.id, name);
    end
  end
end

function text = text_field(s, name)
  text = '';
  if isfield(s, name) && ischar(s.(name))
    text = s.(name);
  end
end

function c = as_cell(list)
  if iscell(list)
    c = list;
  elseif isstruct(list)
    c = num2cell(list);
  else
    c = {};
  end
end
