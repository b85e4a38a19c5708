function parts = run_paced(problem, list, withVectors, run)
% One worker with progress: a short first call gives the pace, the rest goes in long calls.
  % One worker can report only between plug-in calls, and every call
  % solves the optimum again and starts its sweep cold. So a short first
  % call gives the pace, and the rest goes in calls of ten minutes or more.
  k = numel(list);
  first = ceil(k / 16);
  started = tic;
  parts = {solve_and_keep(problem, list(1:first), withVectors, run)};
  rest = list(first + 1:end);
  if isempty(rest)
    return
  end
  problem.optimum = parts{1}.objective;
  restSeconds = toc(started) / first * numel(rest);
  count = max(1, min(numel(rest), floor(restSeconds / 600)));
  parts = [parts, cell(1, count)];
  chunks = split_list(rest, count);
  for i = 1:count
    parts{i + 1} = solve_and_keep(problem, chunks{i}, withVectors, run);
  end
end
