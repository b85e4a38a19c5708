function e = call_engine(problem, opts, list, progress, before)
% One call of the engine on the reactions in LIST; the progress line counts
% BEFORE reactions done already. The engine's errors as fva's.
  options = struct('percent', opts.percent, 'threads', opts.threads, ...
                   'solver', opts.solver, 'fluxVectors', opts.fluxVectors, ...
                   'exact', opts.exact, ...
                   'keepOnInterrupt', true);   % Ctrl-C: what was finished, status 3
  if progress.on
    % Called from inside the engine, on this thread, while its threads work.
    options.progress = @(done, total, seconds) ...
        progress_show(progress, before + done, progress.total, etime(clock(), progress.start));
  end
  try
    e = fvaengine(problem.c, problem.S, problem.b, problem.csense, problem.lb, problem.ub, ...
                  problem.osense, list, options);
  catch failure
    if strcmp(failure.identifier, 'fvaengine:badInput')
      error('fva:refused', 'The engine refused the model: %s', ...
            strrep(failure.message, 'fvaengine: ', ''));
    elseif strcmp(failure.identifier, 'fvaengine:outOfMemory')
      error('fva:outOfMemory', ['The engine ran out of memory; fewer threads, or no flux ' ...
                                'vectors, need less.']);
    end
    rethrow(failure);
  end
end
