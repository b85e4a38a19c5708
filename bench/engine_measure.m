function engine_measure(name, threads, solver, out)
% ENGINE_MEASURE  One timed fvaengine run on every reaction of a model at
% 90 %, in a fresh Octave; appends a line to out: model, solver, threads,
% seconds, LPs solved, 2n, peak memory over the loaded model (kB), status,
% CPU seconds of all its threads, and the ranges into out.<model>.<solver>.<threads>.mat for comparison.
  s = load(fullfile('..', 'models', [name '.mat']));
  m = s.model;
  n = size(m.S, 2);
  options = struct('threads', threads, 'solver', solver, 'percent', 90);
  reset_peak_memory();
  before = process_kb('VmRSS');
  cpu = cputime();
  t = tic;
  r = fvaengine(m.c, m.S, m.b, m.csense, m.lb, m.ub, m.osense, (1:n)', options);
  seconds = toc(t);
  cpu = cputime() - cpu;
  peak = process_kb('VmHWM') - before;
  fid = fopen(out, 'a');
  fprintf(fid, '%s engine-%s %d %.3f %d %d %d %d %.3f\n', name, solver, r.threads, seconds, ...
          r.lpsSolved, 2 * n, peak, r.status, cpu);
  fclose(fid);
  lo = r.min;
  hi = r.max;
  save('-binary', sprintf('%s.%s.%s.%d.mat', out, name, solver, threads), 'lo', 'hi');
end
