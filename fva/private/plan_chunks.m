function [chunks, workers] = plan_chunks(list, opts)
% Split the reaction list into the chunks that the workers solve.
  % Two chunks per worker, so that a slow chunk does not hold the rest
  % back; a run with one worker is one chunk (run_paced may split it).
  k = numel(list);
  count = 1;
  if opts.workers > 1
    count = max(1, min(2 * opts.workers, k));
  end
  workers = min(opts.workers, count);
  chunks = split_list(list, count);
end
