function run = run_start(problem, opts, list)
% Set up one run: the folder that the workers, the progress count and a
% checkpoint share, the parts a checkpoint kept, the chunks still to
% solve, and the progress line.
  run.folder = '';
  run.temporary = false;
  run.keep = false;                   % whether finished parts are saved
  [~, run.tag] = fileparts(tempname());  % names this run's files in the folder
  run.kept = {};
  if ~isempty(opts.checkpoint)
    run.folder = opts.checkpoint;
    run.keep = true;
    open_checkpoint(run.folder, struct('c', problem.c, 'S', problem.S, 'b', problem.b, ...
                    'csense', problem.csense, 'lb', problem.lb, 'ub', problem.ub, ...
                    'osense', problem.osense, 'percent', opts.percent, ...
                    'solver', opts.solver, 'fluxVectors', opts.fluxVectors));
    run.kept = kept_parts(run.folder, '');
  elseif opts.workers > 1 || opts.progress
    run.folder = tempname();
    mkdir(run.folder);
    run.temporary = true;
    % To find what a lost worker had finished; flux vectors are too large
    % to write twice, and a lost worker's run then solves them all again.
    run.keep = opts.workers > 1 && ~opts.fluxVectors;
  end
  todo = list(~ismember(list, part_reactions(run.kept)));
  if isempty(todo) && ~isempty(run.kept)
    run.chunks = {};
    run.workers = 1;
  else
    [run.chunks, run.workers] = plan_chunks(todo, opts);
  end
  progressFile = '';
  if ~isempty(run.folder)
    progressFile = fullfile(run.folder, ['progress_' run.tag '.txt']);
  end
  run.progress = progress_start(opts.progress, numel(todo), progressFile);
end
