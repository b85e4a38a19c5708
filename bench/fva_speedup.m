function fva_speedup(out)
% FVA_SPEEDUP  How fva scales with workers, and what it costs over bandmoor.
%   Analyses every reaction of Recon3D (iJO1366 when QUICK=1) with a direct
%   bandmoor call and with fva on 1, 2, 4 and 8 workers (as many as the
%   machine has cores; 1 and 2 when QUICK=1), prints a Markdown table and
%   writes it to the file OUT (default: fva_speedup.md beside this file).
%
%   A shared machine drifts between two runs taken one after the other by
%   as much as the overhead of fva over a direct call, a few per cent. So
%   the direct call, fva and fva without progress run side by side, in
%   three processes at once, in ROUNDS rounds (default 3); each round gives
%   one ratio, and the median of the rounds is the figure. Other work on
%   the machine slows a run with many workers most, so the runs with
%   workers are repeated ROUNDS times too, one worker count after the
%   other, and the speed-up sets the fastest run of each count against the
%   fastest with one worker.
  here = fileparts(mfilename('fullpath'));
  if ~exist('bandmoor', 'file')
    addpath(fullfile(here, '..', 'build', 'octave'));
  end
  quick = strcmp(getenv('QUICK'), '1');
  [model, name] = bench_model(here, quick);
  n = numel(model.rxns);
  count = round_count();

  rounds = side_by_side_rounds(model, count);
  workers = [1 worker_counts(quick)];
  [seconds, gaps] = worker_rounds(model, workers, count);
  text = [table_text(name, n, workers, seconds, gaps) overhead_text(rounds)];
  fprintf('\n%s', text);
  if nargin < 1
    out = fullfile(here, 'fva_speedup.md');
  end
  fid = fopen(out, 'w');
  fprintf(fid, '%s', text);
  fclose(fid);
end

function count = round_count()
  count = str2double(getenv('ROUNDS'));
  if isnan(count)
    count = 3;
  end
end

function [model, name] = bench_model(here, quick)
  name = 'Recon3D';
  if quick
    name = 'iJO1366';
  end
  s = load(fullfile(here, '..', 'models', [name '.mat']));
  model = s.model;
end

function counts = worker_counts(quick)
  if quick
    counts = 2;
  else
    cores = nproc();
    counts = [2 4 8];
    counts = counts(counts <= cores);
  end
end

function rounds = side_by_side_rounds(model, count)
  % One row per round: seconds of the direct call, fva, fva without progress.
  pkg('load', 'parallel');
  % The workers reach this file's subfunctions only through a handle.
  run = @run_case;
  rounds = zeros(count, 3);
  for i = 1:count
    startAt = time() + 5;  % past the start-up of the three processes
    job = @(which) run(which, model, startAt);
    rounds(i, :) = parcellfun(3, job, {1, 2, 3}, 'VerboseLevel', 0);
  end
end

function seconds = run_case(which, model, startAt)
  pause(max(0, startAt - time()));
  switch which
    case 1
      seconds = time_direct_call(model);
    case 2
      seconds = time_fva(model, 1, {});
    otherwise
      seconds = time_fva(model, 1, {'progress', false});
  end
end

function [seconds, gaps] = worker_rounds(model, workers, count)
  % seconds(i, j): round i with workers(j); gaps(j): the largest gap of any
  % run with workers(j) to the first run with one worker.
  seconds = zeros(count, numel(workers));
  gaps = zeros(1, numel(workers));
  for i = 1:count
    for j = 1:numel(workers)
      [seconds(i, j), lo, hi] = time_fva(model, workers(j), {});
      if i == 1 && j == 1
        want = [lo; hi];
      end
      gaps(j) = max(gaps(j), max(relative_gap([lo; hi], want)));
    end
  end
end

function seconds = time_direct_call(model)
  n = numel(model.rxns);
  t = tic;
  [~, ~, ~, res] = bandmoor(model.c, model.S, model.b, model.csense, model.lb, model.ub, ...
                            90, model.osense, (1:n)');
  seconds = toc(t);
  if res ~= 0
    error('the direct call ended with RES %d', res);
  end
end

function [seconds, lo, hi] = time_fva(model, workers, extra)
  t = tic;
  r = fva(model, 'workers', workers, extra{:});
  seconds = toc(t);
  if r.status.code ~= 0
    error('fva with %d workers: %s', workers, r.status.message);
  end
  lo = r.min;
  hi = r.max;
end

function gap = relative_gap(got, want)
  same = got == want;                     % equal infinities too
  gap = abs(got - want) ./ max(1, abs(want));
  gap(same) = 0;
end

function text = load_text()
  % Other work on the machine slows the runs with many workers most.
  text = '';
  fid = fopen('/proc/loadavg', 'r');
  if fid >= 0
    load = fscanf(fid, '%f', 1);
    fclose(fid);
    text = sprintf(', load average %.1f at the end', load);
  end
end

function text = verdict(met, goal)
  if met
    text = [goal ', met'];
  else
    text = [goal ', NOT met'];
  end
end

function text = table_text(name, n, workers, seconds, gaps)
  text = sprintf(['# fva: speed-up with workers and overhead over bandmoor\n\n' ...
                  '%s, every reaction (%d), percent 90, GLPK; %d cores%s; %s.\n\n' ...
                  '## Speed-up with workers\n\n' ...
                  '| workers | fastest, s | every run, s | speed-up over 1 worker | goal | ' ...
                  'largest gap to 1 worker |\n| ---: | ---: | --- | ---: | --- | ---: |\n'], ...
                 name, n, nproc(), load_text(), datestr(now(), 'yyyy-mm-dd HH:MM'));
  fastest = min(seconds, [], 1);
  for j = 1:numel(workers)
    runs = strjoin(arrayfun(@(t) sprintf('%.1f', t), seconds(:, j)', 'UniformOutput', false), ', ');
    speedup = fastest(1) / fastest(j);
    goal = '';
    if workers(j) > 1
      goal = verdict(speedup >= 0.8 * workers(j), sprintf('>= %.1f', 0.8 * workers(j)));
    end
    text = [text sprintf('| %d | %.1f | %s | %.2f | %s | %.1g |\n', workers(j), fastest(j), ...
                         runs, speedup, goal, gaps(j))];  %#ok<AGROW>
  end
  text = [text sprintf('\nGaps are relative: |difference| / max(1, |value|).\n')];
end

function text = overhead_text(rounds)
  text = sprintf(['\n## Overhead of fva over a direct bandmoor call, one worker\n\n' ...
                  'The three runs of a round ran at the same time, each in a process ' ...
                  'of its own.\n\n| round | direct call, s | fva, s | fva, progress off, s | ' ...
                  'fva over direct | progress off over direct |\n' ...
                  '| ---: | ---: | ---: | ---: | ---: | ---: |\n']);
  over = 100 * (rounds(:, 2:3) ./ rounds(:, [1 1]) - 1);
  for i = 1:size(rounds, 1)
    text = [text sprintf('| %d | %.1f | %.1f | %.1f | %+.1f %% | %+.1f %% |\n', ...
                         i, rounds(i, :), over(i, :))];  %#ok<AGROW>
  end
  typical = median(over, 1);
  text = [text sprintf(['\nMedian of the rounds: fva %+.1f %% (goal %s), ' ...
                        'fva with progress off %+.1f %%.\n'], ...
                       typical(1), verdict(typical(1) <= 2, '<= 2 %'), typical(2))];
end
