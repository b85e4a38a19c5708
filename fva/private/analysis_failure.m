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
      status = no_optimum_status(regexp(message, 'infeasible|unbounded', 'match', 'once'));
      error(status.identifier, 'fva: %s', status.message);
  end
  rethrow(failure);
end
