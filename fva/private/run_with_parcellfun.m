function parts = run_with_parcellfun(problem, chunks, workers, withVectors, run)
% Solve the chunks on Octave's parallel workers (parcellfun). An interrupt
% or a lost worker ends parcellfun with an error that says neither; the
% workers' marks in the run's folder tell which it was. Either way the
% workers are stopped. After an interrupt the run ends with an error that
% says so; after a lost worker the reactions that no worker delivered are
% solved in this process.
  load_parallel_package();
  % The workers reach fva's private functions only through a handle, and
  % get the model once with the job, not once per chunk: sending it is slow.
  solve = @solve_chunk_on_worker;
  numbers = rmfield(problem, 'rxns');
  job = @(list) solve(numbers, list, withVectors, run);
  try
    parts = parcellfun(workers, job, chunks, 'UniformOutput', false, 'VerboseLevel', 0);
  catch failure
    parts = recover(problem, chunks, withVectors, run, failure);
  end
end

function parts = recover(problem, chunks, withVectors, run, failure)
  pids = worker_pids(run);
  alive = arrayfun(@process_alive, pids);
  stop_workers(pids(alive));
  parts = kept_parts(run.folder, run.tag);
  if all(alive)
    if ~result_lost_in_pipe(failure.message)
      rethrow(failure);
    end
    error('fva:interrupted', '%s', interrupted_text(run));
  end
  missing = vertcat(chunks{:});
  missing = missing(~ismember(missing, part_reactions(parts)));
  warning('fva:workerLost', ['A worker process (pid %s) ended before it delivered its ' ...
          'reactions; fva solves the %d reaction(s) that no worker delivered in this process.'], ...
          strjoin(arrayfun(@num2str, pids(~alive)', 'UniformOutput', false), ', '), ...
          numel(missing));
  if ~isempty(missing)
    parts{end + 1} = solve_and_keep(problem, missing, withVectors, run);
  end
end

function yes = result_lost_in_pipe(message)
  % parcellfun's words for a result that did not come through a worker's
  % pipe: at its receive, or, when the interrupt comes mid-transfer, in the
  % load of the value itself.
  words = {'could not receive result', 'could not load variable', 'could not read binary header'};
  yes = any(cellfun(@(w) ~isempty(strfind(message, w)), words));
end

function pids = worker_pids(run)
  marks = dir(fullfile(run.folder, ['worker_' run.tag '_*']));
  pids = zeros(numel(marks), 1);
  for i = 1:numel(marks)
    pids(i) = sscanf(marks(i).name(numel(run.tag) + 9:end), '%d');
  end
end

function yes = process_alive(pid)
  % A killed worker stays a zombie until parcellfun reaps it.
  stat = sprintf('/proc/%d/stat', pid);
  if exist('/proc/self/stat', 'file')
    text = '';
    fid = fopen(stat, 'r');
    if fid >= 0
      text = fgetl(fid);
      fclose(fid);
    end
    state = regexp(text, '\)\s+(\S)', 'tokens', 'once');
    yes = ~isempty(state) && ~any(strcmp(state{1}, {'Z', 'X'}));
  else
    yes = kill(pid, 0) == 0;
  end
end

function stop_workers(pids)
  % A busy worker finishes its plug-in call before it looks at anything:
  % end it; then let parcellfun forget its workers, so the next call
  % starts fresh ones.
  for pid = pids(:)'
    kill(pid, 9);
  end
  try
    parcellfun_set_nproc(0);
  catch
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
