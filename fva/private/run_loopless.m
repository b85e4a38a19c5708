function r = run_loopless(problem, opts, args)
% Loopless ranges of the asked reactions, on the threads of FVALOOPLESS.
  names = args(1:2:end);
  given = @(name) any(cellfun(@(a) ischar(a) && strcmpi(a, name), names));
  if given('workers') || strcmp(opts.solver, 'cplex')
    error('fva:badOption', ['loopless runs on the threads of this process, with glpk or ' ...
                            'clp: it takes neither workers nor cplex.']);
  end
  if given('checkpoint')
    error('fva:badOption', ['loopless keeps no checkpoint: run it without ''checkpoint'' ' ...
                            '(quarvel-fva --loopless keeps one).']);
  end
  if exist('fvaloopless') ~= 3  %#ok<EXIST> only the built MEX file can run
    error('fva:noSolver', 'fvaloopless is not built: %s.', build_step());
  end
  asked = opts.reactions(:);
  options = struct('percent', opts.percent, 'threads', opts.threads, ...
                   'solver', opts.solver, 'fluxVectors', opts.fluxVectors, ...
                   'runSeconds', opts.looplessSeconds, ...
                   'keepOnInterrupt', true);   % Ctrl-C: what was finished, status 3
  progress = progress_start(opts.progress, numel(asked));
  cleanup = onCleanup(@() progress_forget(progress));  %#ok<NASGU> also on an error or Ctrl-C
  if progress.on
    % Called from inside fvaloopless, on this thread, while its threads work.
    options.progress = @(done, total, seconds) progress_show(progress, done, total, seconds);
  end
  try
    e = fvaloopless(problem.c, problem.S, problem.b, problem.csense, problem.lb, problem.ub, ...
                    problem.osense, asked, options);
  catch failure
    if strcmp(failure.identifier, 'fvaloopless:badInput')
      error('fva:refused', 'Loopless FVA refused the model: %s', failure.message);
    elseif strcmp(failure.identifier, 'fvaloopless:outOfMemory')
      error('fva:outOfMemory', 'Loopless FVA ran out of memory; without flux vectors it needs less.');
    end
    rethrow(failure);
  end
  if e.status ~= 3
    progress_finish(progress);
  elseif progress.inPlace
    fprintf('\n');           % an interrupted line stays as it was drawn
  end
  r = loopless_result(problem, opts, asked, e);
end
