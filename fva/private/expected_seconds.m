function seconds = expected_seconds(problem, k, workers)
% A rough guess of how long the analysis takes; it decides only whether progress is shown.
  % A rough guess of solve time from the model's size, measured with GLPK
  % on models of 10^4 to 4*10^4 nonzeros; it only decides on progress.
  perSolve = max(2e-5, 6e-4 * (nnz(problem.S) / 1e4) ^ 2);
  seconds = 2 * k * perSolve / workers;
end
