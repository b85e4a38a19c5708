function part = solve_and_keep(problem, list, withVectors, run)
% Solve one chunk in this process and keep it in the run's folder.
  part = solve_chunk(problem, list, withVectors, run.progress);
  keep_part(run, part);
end
