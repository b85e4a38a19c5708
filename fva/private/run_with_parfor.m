function parts = run_with_parfor(problem, chunks, workers, withVectors, progress)
% Solve the chunks on MATLAB's parallel pool.
  % In MATLAB the pool may be a cluster without a shared disk: count the
  % finished reactions through a data queue in this session.
  parts = cell(1, numel(chunks));
  queue = [];
  if progress.on
    queue = parallel.pool.DataQueue;
    afterEach(queue, @(count) progress_note(progress, count));
  end
  silent = progress;
  silent.on = false;
  parfor (i = 1:numel(chunks), workers)
    parts{i} = solve_chunk_safely(problem, chunks{i}, withVectors, silent);
    if ~isempty(queue)
      send(queue, numel(chunks{i}));
    end
  end
end
