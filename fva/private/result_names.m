function names = result_names(r, ids, model, caller)
% Reaction names for the rows of a result: from r.rxnNames, else from a
% model's rxnNames matched by id; {} when neither gives any.
  names = {};
  if isfield(r, 'rxnNames') && iscellstr(r.rxnNames) && numel(r.rxnNames) == numel(ids)
    names = r.rxnNames(:);
  elseif ~isempty(model)
    if ~isstruct(model) || ~isfield(model, 'rxns') || ~isfield(model, 'rxnNames') || ...
        ~iscellstr(model.rxns) || ~iscellstr(model.rxnNames) || ...
        numel(model.rxns) ~= numel(model.rxnNames)
      error([caller ':badModel'], ['The model given for the names needs the fields rxns and ' ...
                                   'rxnNames, one name per id.']);
    end
    [found, at] = ismember(ids, model.rxns);
    names = repmat({''}, numel(ids), 1);
    names(found) = model.rxnNames(at(found));
  end
  if ~isempty(names) && all(cellfun(@isempty, names))
    names = {};
  end
end
