function r = run_plugins(problem, opts)
% The process route: the plug-ins, in this process or on parallel workers.
  problem.percent = opts.percent;
  problem.solver = opts.solver;
  problem.optimum = NaN;    % found by the first plug-in call
  require_plugin(opts.solver);

  asked = opts.reactions;
  [list, column] = distinct_reactions(asked, problem.n);
  [chunks, workers] = plan_chunks(list, opts);
  progress = progress_start(opts.progress, numel(list));
  cleanup = onCleanup(@() progress_forget(progress));  %#ok<NASGU> also on an error
  parts = run_chunks(problem, chunks, workers, opts.fluxVectors, progress);
  progress_finish(progress);

  r = assemble_result(problem, parts, asked, column, opts.fluxVectors);
end
