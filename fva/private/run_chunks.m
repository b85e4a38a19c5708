function parts = run_chunks(problem, chunks, workers, withVectors, progress)
% Solve every chunk: in this process, paced, or on parallel workers.
  count = numel(chunks);
  if workers == 1 && progress.on
    parts = run_paced(problem, chunks{1}, withVectors, progress);
  elseif workers == 1
    parts = {solve_chunk(problem, chunks{1}, withVectors, progress)};
  elseif exist('OCTAVE_VERSION', 'builtin')
    load_parallel_package();
    % The workers reach fva's subfunctions only through a handle, and get
    % the model once with the job, not once per chunk: sending it is slow.
    solve = @solve_chunk_safely;
    numbers = rmfield(problem, 'rxns');
    job = @(list) solve(numbers, list, withVectors, progress);
    parts = parcellfun(workers, job, chunks, 'UniformOutput', false, 'VerboseLevel', 0);
  else
    parts = run_with_parfor(problem, chunks, workers, withVectors, progress);
  end
  for i = 1:count
    if isfield(parts{i}, 'failure')
      rethrow(parts{i}.failure);
    end
  end
end

function load_parallel_package()
  if ~exist('parcellfun', 'file')
    try
      pkg('load', 'parallel');
    catch
      error('fva:noParallel', ['workers above 1 need the parallel package of Octave ' ...
                               '(Debian: apt-get install octave-parallel).']);
    end
  end
end
