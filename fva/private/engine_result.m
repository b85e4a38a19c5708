function r = engine_result(problem, opts, asked, e)
% fva's result from the engine's: ids, ranges, and the status in words.
  r.rxns = problem.rxns(asked);
  r.min = e.min;
  r.max = e.max;
  r.objective = e.objective;
  r.held = e.heldTarget;
  if e.status == 1
    r.held = NaN;
  end
  r.percent = opts.percent;
  r.solver = e.solver;
  r.status = struct('code', e.status, 'message', e.message, 'reaction', '');
  if e.status == 2
    r.status.reaction = problem.rxns{e.failedReaction};
    bound = 'smallest';
    if e.failedAtMaximum
      bound = 'largest';
    end
    r.status.message = sprintf(['The solver could not find the %s flux of reaction %s; ' ...
                                '%d result(s) have no value (NaN), every other was found.'], ...
                               bound, r.status.reaction, e.failures);
  end
  if opts.fluxVectors
    r.fba = e.fba;
    r.minFluxes = e.minFluxes;
    r.maxFluxes = e.maxFluxes;
  end
end
