function R = run_conditions(problem, opts, conditions)
% FVA of the model under each condition on the engine's threads: one fva
% result per condition (a struct array), each with the condition's name.
% conditions: a struct array with name, reactions (numbers), lower, upper.
  asked = opts.reactions(:);
  options = struct('percent', opts.percent, 'threads', opts.threads, 'solver', opts.solver, ...
                   'fluxVectors', opts.fluxVectors, 'keepOnInterrupt', false);
  progress = progress_start(opts.progress, numel(asked) * numel(conditions), '', ...
                            'reactions (all conditions)');
  cleanup = onCleanup(@() progress_forget(progress));  %#ok<NASGU> also on an error or Ctrl-C
  if progress.on
    options.progress = @(done, total, seconds) progress_show(progress, done, total, seconds);
  end
  E = call_analysis('conditions', problem, asked, options, conditions);
  progress_finish(progress);
  R = [];
  for i = 1:numel(E)
    r = engine_result(problem, opts, asked, E{i});
    r.condition = conditions(i).name;
    R = [R; r];  %#ok<AGROW> a handful of conditions
  end
end
