function r = loopless_result(problem, opts, asked, e)
% fva's result from FVALOOPLESS's: ids, ranges, the status in words, and
% how many reaction ends took a mixed-integer solve.
  r = solved_result(problem, opts, asked, e, opts.solver);
  r.loopless = true;
  r.counts = e.counts;
  if e.status == 1
    r.status = no_optimum_status(e.noOptimum);
  elseif e.status == 2 && e.failedReaction > 0
    r.status.reaction = problem.rxns{e.failedReaction};
    r.status.message = sprintf(['The loopless range of reaction %s was not found (%s); every ' ...
                                'value not found is NaN.'], r.status.reaction, e.message);
  end
end
