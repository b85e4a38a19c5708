function parts = run_with_parfor(problem, chunks, workers, withVectors, run)
% Solve the chunks on MATLAB's parallel pool; a worker that sees the run's
% folder (a shared disk) keeps its parts there.
  % In MATLAB the pool may be a cluster without a shared disk: count the
  % finished reactions through a data queue in this session.
  progress = run.progress;
  queue = [];
  if progress.on
    queue = progress_queue(progress);
    if isempty(queue)
      % Without the Parallel Computing Toolbox parfor is a plain loop
      % anyway: run it here, with the progress after each chunk.
      parts = cell(1, numel(chunks));
      for i = 1:numel(chunks)
        parts{i} = solve_and_keep(problem, chunks{i}, withVectors, run);
      end
      return
    end
  end
  parts = cell(1, numel(chunks));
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

function queue = progress_queue(progress)
  % A data queue that redraws the progress line, or [] where the Parallel
  % Computing Toolbox is not there to make one.
  queue = [];
  try
    queue = parallel.pool.DataQueue;
  catch
    return
  end
  afterEach(queue, @(count) progress_note(progress, count));
end
