function r = assemble_result(problem, parts, asked, column, withVectors)
% Put the chunks' answers together in the order the caller asked, with the run's status.
  part = [parts{:}];
  solved = {part.solved};
  lo = vertcat(part.lo);
  hi = vertcat(part.hi);
  r.rxns = problem.rxns(asked);
  r.min = reshape(lo(column), [], 1);
  r.max = reshape(hi(column), [], 1);
  r.objective = part(1).objective;
  if any([part.code] == 1)
    r.objective = NaN;
  end
  r.percent = problem.percent;
  r.solver = problem.solver;
  r.status = run_status(problem, parts, solved);
  if withVectors
    r.fba = part(1).fba;
    minFluxes = [part.minFluxes];
    maxFluxes = [part.maxFluxes];
    r.minFluxes = minFluxes(:, column);
    r.maxFluxes = maxFluxes(:, column);
  end
end

function status = run_status(problem, parts, solved)
  codes = cellfun(@(p) p.code, parts);
  status = struct('code', max(codes), 'message', '', 'reaction', '');
  switch status.code
    case 0
      status.message = 'The analysis ran to its end.';
    case 1
      status.message = ['The model itself has no optimum (it is infeasible or unbounded), ' ...
                        'so no flux range was found.'];
    otherwise
      [status.reaction, status.message] = where_stopped(problem, parts, solved);
  end
  text = strtrim(strjoin(cellfun(@(p) p.text, parts, 'UniformOutput', false), ' '));
  if ~isempty(text) && status.code ~= 0
    status.message = sprintf('%s The solver said: %s', status.message, ...
                             strrep(text, sprintf('\n'), ' '));
  end
end

function [reaction, message] = where_stopped(problem, parts, solved)
  first = find(cellfun(@(p) p.code == 2, parts), 1);
  k = numel(parts{first}.lo);
  stop = find(~solved{first}, 1);
  list = parts{first}.reactions;
  reaction = problem.rxns{list(mod(stop - 1, k) + 1)};
  bound = 'smallest';
  if stop > k
    bound = 'largest';
  end
  missing = sum(cellfun(@(s) sum(~s), solved));
  message = sprintf(['The solver could not find the %s flux of reaction %s; the sweep ' ...
                     'stopped there, and %d result(s) have no value (NaN).'], bound, ...
                    reaction, missing);
end
