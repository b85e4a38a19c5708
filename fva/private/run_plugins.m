function r = run_plugins(problem, opts)
% The plug-in route: the chunks on the plug-ins, in this process or on
% workers, together with what a checkpoint folder kept from earlier runs.
  problem.percent = opts.percent;
  problem.solver = opts.solver;
  problem.optimum = NaN;    % found by the first plug-in call
  require_plugin(opts.solver);

  asked = opts.reactions;
  run = run_start(problem, opts, distinct_reactions(asked, problem.n));
  if ~isempty(run.kept)
    problem.optimum = run.kept{1}.objective;
  end
  % An interrupt cannot be caught, only seen from a cleanup that finds the
  % run neither finished nor failed; the flag is a handle for that reason.
  ended = containers.Map({'yes'}, {false});
  cleanup = onCleanup(@() run_end(run, ended));  %#ok<NASGU> also on an error or interrupt
  try
    parts = run_chunks(problem, run.chunks, run.workers, opts.fluxVectors, run);
  catch failure
    ended('yes') = true;
    rethrow(failure);
  end
  ended('yes') = true;
  progress_finish(run.progress);
  r = assemble_result(problem, [run.kept, parts], asked, opts.fluxVectors);
end
