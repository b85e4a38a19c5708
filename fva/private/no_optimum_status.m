function status = no_optimum_status(kind, message)
% The status of a run whose model has no optimum, by kind ('infeasible',
% 'unbounded' or 'failed'), with the identifier of the error that fva
% raises for it; the message given, or fva's own words for the kind.
  identifiers = struct('infeasible', 'fva:infeasible', 'unbounded', 'fva:unbounded', ...
                       'failed', 'fva:noOptimum');
  words = struct('infeasible', ['The model is infeasible: no flux vector meets its ' ...
                                'constraints and bounds, so no flux range was found.'], ...
                 'unbounded', 'The model''s objective is unbounded, so no flux range was found.', ...
                 'failed', ['The solver found no optimum of the model (it gave no answer), ' ...
                            'so no flux range was found.']);
  if ~isfield(identifiers, kind)
    kind = 'failed';
  end
  if nargin < 2 || isempty(message)
    message = words.(kind);
  end
  status = struct('code', 1, 'message', message, 'reaction', '', ...
                  'identifier', identifiers.(kind));
end
