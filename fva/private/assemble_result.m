function r = assemble_result(problem, parts, asked, withVectors)
% Put the chunks' answers together in the order the caller asked, with the run's status.
  part = [parts{:}];
  lo = vertcat(part.lo);
  hi = vertcat(part.hi);
  where = zeros(problem.n, 1);       % where each reaction's answer sits
  where(vertcat(part.reactions)) = 1:numel(lo);
  column = where(asked);
  r.rxns = problem.rxns(asked);
  r.min = reshape(lo(column), [], 1);
  r.max = reshape(hi(column), [], 1);
  r.objective = part(1).objective;
  r.held = fvaheldobjective(r.objective, ~fvaminimises(problem.osense), part(1).percent);
  if any([part.code] == 1)
    r.objective = NaN;
    r.held = NaN;
  end
  r.percent = problem.percent;
  r.solver = problem.solver;
  r.status = run_status(problem, part);
  if withVectors
    r.fba = part(1).fba;
    minFluxes = [part.minFluxes];
    maxFluxes = [part.maxFluxes];
    r.minFluxes = minFluxes(:, column);
    r.maxFluxes = maxFluxes(:, column);
  end
end

function status = run_status(problem, part)
  code = max([part.code]);
  status = struct('code', code, 'message', '', 'reaction', '', ...
                  'identifier', status_identifier(code));
  text = strtrim(strjoin({part.text}, ' '));
  switch status.code
    case 0
      status.message = 'The analysis ran to its end.';
    case 1
      status = no_optimum_status(plugin_no_optimum(problem));
    otherwise
      [status.reaction, status.message] = where_failed(problem, part, text);
  end
  if ~isempty(text) && status.code ~= 0
    status.message = sprintf('%s The solver said: %s', status.message, ...
                             regexprep(text, '\s*\n\s*', ' '));
  end
end

function [reaction, message] = where_failed(problem, part, text)
  reactions = vertcat(part.reactions);
  loFound = vertcat(part.loFound);
  hiFound = vertcat(part.hiFound);
  unsure = vertcat(part.unsure);
  failed = find(~loFound | ~hiFound);
  first = failed(1);
  reaction = problem.rxns{reactions(first)};
  if unsure(first)
    bound = 'the smallest or the largest flux';
  elseif ~loFound(first)
    bound = 'the smallest flux';
  else
    bound = 'the largest flux';
  end
  others = '';
  if numel(failed) > 1
    others = sprintf('; it failed on %d other reaction(s) too', numel(failed) - 1);
  end
  cause = '';
  if mentions_memory(text, '')
    cause = ', as memory ran short';
  end
  missing = sum(~loFound) + sum(~hiFound);
  message = sprintf(['The solver could not find %s of reaction %s%s%s. %d result(s) have ' ...
                     'no value (NaN); every other value was found.'], bound, reaction, ...
                    cause, others, missing);
end
