function r = run_engine(problem, opts)
% Analyse the asked reactions on the threaded engine in this process.
  asked = opts.reactions(:);
  options = struct('percent', opts.percent, 'threads', opts.threads, ...
                   'solver', opts.solver, 'fluxVectors', opts.fluxVectors, ...
                   'keepOnInterrupt', true);   % Ctrl-C: what was finished, status 3
  progress = progress_start(opts.progress, numel(asked));
  cleanup = onCleanup(@() progress_forget(progress));  %#ok<NASGU> also on an error or Ctrl-C
  if progress.on
    % Called from inside the engine, on this thread, while its threads work.
    options.progress = @(done, total, seconds) progress_show(progress, done, total, seconds);
  end
  try
    e = fvaengine(problem.c, problem.S, problem.b, problem.csense, problem.lb, problem.ub, ...
                  problem.osense, asked, options);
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
  if e.status ~= 3
    progress_finish(progress);
  elseif progress.inPlace
    fprintf('\n');           % an interrupted line stays as it was drawn
  end
  r = engine_result(problem, opts, asked, e);
end
