function r = loopless_result(problem, opts, asked, e)
% fva's result from FVALOOPLESS's: ids, ranges, the status in words, and
% how many reaction ends took a mixed-integer solve. Ends the budget left
% unsettled are NaN, marked, with the bounds known of each.
  r = solved_result(problem, opts, asked, e, opts.solver);
  r.loopless = true;
  r.counts = e.counts;
  r.status.unsettled = [e.minBy(:) == 'b', e.maxBy(:) == 'b'];
  r.status.minBounds = e.minBounds;
  r.status.maxBounds = e.maxBounds;
  if e.status == 1
    r.status = no_optimum_status(e.noOptimum);
  elseif e.status == 2 && over_budget_only(e, r.status.unsettled)
    unsettled = r.rxns(any(r.status.unsettled, 2));
    r.status.reaction = unsettled{1};
    r.status.identifier = 'fva:unsettled';
    r.status.message = sprintf(['The analysis ran to its end, but %d reaction end(s) were not ' ...
                                'settled within the time budget (looplessSeconds %g): they are ' ...
                                'NaN, marked in r.status.unsettled, each between the bounds in ' ...
                                'r.status.minBounds and maxBounds: %s.'], nnz(r.status.unsettled), ...
                               opts.looplessSeconds, strjoin(unsettled(1:min(5, end))', ', '));
    warning('fva:unsettled', '%s', r.status.message);
  elseif e.status == 2 && e.failedReaction > 0
    r.status.reaction = problem.rxns{e.failedReaction};
    r.status.message = sprintf(['The loopless range of reaction %s was not found (%s); every ' ...
                                'value not found is NaN.'], r.status.reaction, e.message);
  end
end

function only = over_budget_only(e, unsettled)
  % Every end not found was left open by the budget, none by a failure.
  missing = isnan([e.min(:), e.max(:)]);
  only = any(unsettled(:)) && ~any(missing(:) & ~unsettled(:));
end
