function [ids, lo, hi] = check_result(r, caller)
% The ids, minima and maxima of an fva result, checked for the functions
% that print or write it.
  if ~isstruct(r) || ~isscalar(r) || ~all(isfield(r, {'rxns', 'min', 'max'}))
    error([caller ':badResult'], ...
          '%s needs the result of fva: a struct with the fields rxns, min and max.', caller);
  end
  ids = r.rxns;
  if ischar(ids)
    ids = cellstr(ids);
  end
  if ~iscellstr(ids)
    error([caller ':badResult'], 'r.rxns must be a cell array of reaction ids.');
  end
  ids = ids(:);
  lo = double(r.min(:));
  hi = double(r.max(:));
  if ~isnumeric(r.min) || ~isnumeric(r.max) || numel(lo) ~= numel(ids) || numel(hi) ~= numel(ids)
    error([caller ':badResult'], ['r.min and r.max must be numbers, one per reaction of ' ...
                                  'r.rxns (%d).'], numel(ids));
  end
end
