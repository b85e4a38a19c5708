function names = fvaplot_labels(results, ids, opts)
% The reaction names that label fvaplot's rows (reaction ids) with the
% labels option 'names': from the result's rxnNames (the first result
% that names the reaction), else from the model's; '' where none names
% it. {} with labels 'ids'.
  names = {};
  if ~strcmpi(opts.labels, 'names')
    return
  end
  names = repmat({''}, numel(ids), 1);
  for j = 1:numel(results)
    [found, at] = ismember(ids, results{j}.rxns(:));
    own = result_names(results{j}, results{j}.rxns(:), [], 'fvaplot');
    if ~isempty(own)
      take = found & cellfun(@isempty, names);
      names(take) = own(at(take));
    end
  end
  if isstruct(opts.model) && isfield(opts.model, 'rxnNames') && any(cellfun(@isempty, names))
    from_model = result_names(struct(), ids, opts.model, 'fvaplot');
    if ~isempty(from_model)
      take = cellfun(@isempty, names);
      names(take) = from_model(take);
    end
  end
  names = strtrim(names);
  if all(cellfun(@isempty, names))
    error('fvaplot:badOption', ['labels ''names'' needs reaction names: rxnNames in the ' ...
                                'result or in the model option.']);
  end
end
