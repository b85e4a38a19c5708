function r = engine_result(problem, opts, asked, e)
% fva's result from the engine's: ids, ranges, and the status in words.
  r = solved_result(problem, opts, asked, e, e.solver);
  r.status.certified = logical(e.optimumCertified);
  r.status.inDoubt = [e.minInDoubt(:), e.maxInDoubt(:)] ~= 0;
  doubtful = r.rxns(any(r.status.inDoubt, 2));
  if ~isempty(doubtful) && e.status == 0
    r.status.message = sprintf(['The analysis ran to its end, but %d reaction end(s) could not ' ...
                                'be verified against the model''s data (r.status.inDoubt): %s.'], ...
                               nnz(r.status.inDoubt), strjoin(doubtful(1:min(5, end))', ', '));
    warning('fva:inDoubt', '%s', r.status.message);
  end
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
