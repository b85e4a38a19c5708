function part = solve_chunk_on_worker(problem, list, withVectors, run)
% Solve one chunk on a parallel worker: mark the worker in the run's
% folder, keep the part there, and do nothing once the run has ended.
  if ~exist(run.folder, 'dir')
    part.failure = struct('message', 'fva: the run had ended.', 'identifier', 'fva:runEnded');
    return
  end
  mark = fullfile(run.folder, sprintf('worker_%s_%d', run.tag, getpid()));
  if ~exist(mark, 'file')
    fclose(fopen(mark, 'w'));
  end
  end_with_parent();
  part = solve_chunk_safely(problem, list, withVectors, run.progress);
  if ~isfield(part, 'failure')
    keep_part(run, part);
  end
end
