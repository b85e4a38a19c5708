function value = true_false(name, value)
% An option that is true or false, as a logical.
  if ~(islogical(value) || isnumeric(value)) || ~isscalar(value)
    error('fva:badOption', '%s must be true or false.', name);
  end
  value = logical(value);
end
