function r = solved_result(problem, opts, asked, e, solver)
% The result fields that fva's engine and loopless routes share, from the
% struct their MEX entry returns: ids, ranges, the optimum and what was
% held, the status as given, and the flux vectors when asked for.
  r.rxns = problem.rxns(asked);
  r.min = e.min;
  r.max = e.max;
  r.objective = e.objective;
  r.held = e.heldTarget;
  if e.status == 1
    r.held = NaN;
  end
  r.percent = opts.percent;
  r.solver = solver;
  r.status = struct('code', e.status, 'message', e.message, 'reaction', '', ...
                    'identifier', status_identifier(e.status));
  if e.status == 1
    r.status = no_optimum_status(e.noOptimum, e.message);
  elseif e.status == 3
    r.status.message = sprintf(['Interrupted (Ctrl-C): %d of %d reaction ends were found; ' ...
                                'the rest are NaN.'], sum(~isnan([e.min; e.max])), 2 * numel(e.min));
  end
  if opts.fluxVectors
    r.fba = e.fba;
    r.minFluxes = e.minFluxes;
    r.maxFluxes = e.maxFluxes;
  end
end
