function r = engine_result(problem, opts, asked, e)
% fva's result from the engine's: ids, ranges, and the status in words.
  r = solved_result(problem, opts, asked, e, e.solver);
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
end
