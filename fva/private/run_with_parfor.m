function parts = run_with_parfor(problem, chunks, workers, withVectors, run)
% Solve the chunks on MATLAB's parallel pool; a worker that sees the run's
% folder (a shared disk) keeps its parts there.
  % In MATLAB the pool may be a cluster without a shared disk: count the
  % finished reactions through a data queue in this session.
  progress = run.progress;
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
    if ~isfield(parts{i}, 'failure')
      keep_part(run, parts{i});
    end
    if ~isempty(queue)
      send(queue, numel(chunks{i}));
    end
  end
end
