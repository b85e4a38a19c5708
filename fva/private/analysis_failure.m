function analysis_failure(failure)
% Raise a refusal of fvaanalyses (or of the engine's option check) as the
% front door's error; pass any other error on as it came.
  message = regexprep(failure.message, '^fva(analyses|engine): ', '');
  switch failure.identifier
    case 'fvaanalyses:badRule'
      error('fva:badRule', 'A gene rule cannot be read: %s', message);
    case {'fvaanalyses:badInput', 'fvaengine:badInput'}
      error('fva:refused', 'The analysis refused its input: %s', message);
    case 'fvaanalyses:outOfMemory'
      error('fva:outOfMemory', 'The analysis ran out of memory; fewer threads need less.');
    case 'fvaanalyses:noOptimum'
      kind = 'noOptimum';
      if any(strcmp(strtok(message, ' .:'), {'infeasible', 'unbounded'}))
        kind = strtok(message, ' .:');
      end
      error(['fva:' kind], 'The model has no optimum: %s', message);
  end
  rethrow(failure);
end
