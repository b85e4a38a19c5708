function parts = run_chunks(problem, chunks, workers, withVectors, run)
% Solve every chunk: in this process, paced, or on parallel workers.
  if isempty(chunks)
    parts = {};
  elseif workers == 1 && run.progress.on
    parts = run_paced(problem, chunks{1}, withVectors, run);
  elseif workers == 1
    parts = {solve_and_keep(problem, chunks{1}, withVectors, run)};
  elseif exist('OCTAVE_VERSION', 'builtin')
    parts = run_with_parcellfun(problem, chunks, workers, withVectors, run);
  else
    parts = run_with_parfor(problem, chunks, workers, withVectors, run);
  end
  for i = 1:numel(parts)
    if isfield(parts{i}, 'failure')
      rethrow(parts{i}.failure);
    end
  end
end
