function engine_measure(name, threads, solver, out, label)
% ENGINE_MEASURE  One timed fvaengine run on every reaction of a model at
% 90 %, in a fresh Octave (the MEX file loaded first, untimed; a run of
% under 2 s made five times, the median kept); appends a line to out: model, label-solver,
% threads, seconds, LPs solved, 2n, peak memory over the loaded model (kB),
% status, CPU seconds of all its threads, reaction ends taken from coupled
% columns, and the ranges into out.<model>.<tag>.<threads>.mat for
% comparison (tag: the solver for label 'engine', else label-solver).
% label 'engine' (default) or 'coupled' runs the engine as fva does;
% 'alone' solves each reaction of a linear pathway on its own.
  if nargin < 5
    label = 'engine';
  end
  s = load(fullfile('..', 'models', [name '.mat']));
  m = s.model;
  n = size(m.S, 2);
  options = struct('threads', threads, 'solver', solver, 'percent', 90, ...
                   'couple', ~strcmp(label, 'alone'));
  % Load the MEX file and its solver libraries before the clock starts, as
  % cobrapy's imports load its solver before its clock starts.
  fvaengine(1, sparse(1, 1, 1), 0, 'E', 0, 1, -1, 1, struct('threads', 1, 'solver', solver));
  reset_peak_memory();
  before = process_kb('VmRSS');
  % A run of under two seconds is made five times and the median kept: at
  % that length one run moves with the machine by 10 % or more.
  times = [];
  cpu = cputime();
  do
    t = tic;
    r = fvaengine(m.c, m.S, m.b, m.csense, m.lb, m.ub, m.osense, (1:n)', options);
    times(end + 1) = toc(t);
  until times(1) >= 2 || numel(times) == 5
  seconds = median(times);
  cpu = (cputime() - cpu) / numel(times);
  peak = process_kb('VmHWM') - before;
  way = [label '-' solver];
  fid = fopen(out, 'a');
  fprintf(fid, '%s %s %d %.3f %d %d %d %d %.3f %d\n', name, way, r.threads, seconds, ...
          r.lpsSolved, 2 * n, peak, r.status, cpu, r.endsCoupled);
  fclose(fid);
  lo = r.min;
  hi = r.max;
  tag = way;
  if strcmp(label, 'engine')
    tag = solver;
  end
  save('-binary', sprintf('%s.%s.%s.%d.mat', out, name, tag, threads), 'lo', 'hi');
end
