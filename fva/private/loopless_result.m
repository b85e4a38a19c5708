function r = loopless_result(problem, opts, asked, e)
% fva's result from FVALOOPLESS's: ids, ranges, the status in words, and
% how many reaction ends took a mixed-integer solve.
  r.rxns = problem.rxns(asked);
  r.min = e.min;
  r.max = e.max;
  r.objective = e.objective;
  r.held = e.heldTarget;
  if e.status == 1
    r.held = NaN;
  end
  r.percent = opts.percent;
  r.solver = opts.solver;
  r.loopless = true;
  r.status = struct('code', e.status, 'message', e.message, 'reaction', '');
  if e.status == 1
    r.status.message = sprintf('The model has no loop-free optimum: %s.', e.message);
  elseif e.status == 2 && e.failedReaction > 0
    r.status.reaction = problem.rxns{e.failedReaction};
    r.status.message = sprintf(['The loopless range of reaction %s was not found (%s); every ' ...
                                'value not found is NaN.'], r.status.reaction, e.message);
  end
  r.counts = e.counts;
  if opts.fluxVectors
    r.fba = e.fba;
    r.minFluxes = e.minFluxes;
    r.maxFluxes = e.maxFluxes;
  end
end
