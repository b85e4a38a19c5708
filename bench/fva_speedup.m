function fva_speedup()
% FVA_SPEEDUP  How fva scales with workers, and what it costs over bandmoor.
%   Analyses every reaction of Recon3D (iJO1366 when QUICK=1) with a direct
%   bandmoor call and with fva on 1, 2, 4 and 8 workers (as many as the
%   machine has cores; 1 and 2 when QUICK=1), prints a Markdown table and
%   writes it to fva_speedup.md beside this file.
  here = fileparts(mfilename('fullpath'));
  if ~exist('bandmoor', 'file')
    addpath(fullfile(here, '..', 'build', 'octave'));
  end
  quick = strcmp(getenv('QUICK'), '1');
  [model, name] = bench_model(here, quick);
  n = numel(model.rxns);

  direct = time_direct_call(model);
  [serial, lo, hi] = time_fva(model, 1, {});
  quiet = time_fva(model, 1, {'progress', false});
  rows = {'bandmoor, direct call', 1, direct, '', '', ''; ...
          'fva, progress off', 1, quiet, '', '', ''; ...
          'fva', 1, serial, '1.00', '', ''};
  for w = worker_counts(quick)
    [seconds, plo, phi] = time_fva(model, w, {});
    speedup = serial / seconds;
    rows(end + 1, :) = {'fva', w, seconds, sprintf('%.2f', speedup), ...
                        verdict(speedup >= 0.8 * w, sprintf('>= %.1f', 0.8 * w)), ...
                        sprintf('%.1g', max(relative_gap([plo; phi], [lo; hi])))};  %#ok<AGROW>
  end
  text = table_text(name, n, rows, direct, serial, quiet);
  fprintf('\n%s', text);
  fid = fopen(fullfile(here, 'fva_speedup.md'), 'w');
  fprintf(fid, '%s', text);
  fclose(fid);
end

function [model, name] = bench_model(here, quick)
  name = 'Recon3D';
  if quick
    name = 'iJO1366';
  end
  s = load(fullfile(here, '..', '..', 'shared', 'models', [name '.mat']));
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

function text = table_text(name, n, rows, direct, serial, quiet)
  text = sprintf(['# fva: speed-up with workers and overhead over bandmoor\n\n' ...
                  '%s, every reaction (%d), percent 90, GLPK; %d cores%s; %s.\n\n' ...
                  '| run | workers | seconds | speed-up over 1 worker | goal | ' ...
                  'largest gap to 1 worker |\n| --- | ---: | ---: | ---: | --- | ---: |\n'], ...
                 name, n, nproc(), load_text(), datestr(now(), 'yyyy-mm-dd HH:MM'));
  for i = 1:size(rows, 1)
    text = [text sprintf('| %s | %d | %.1f | %s | %s | %s |\n', rows{i, :})];  %#ok<AGROW>
  end
  overhead = 100 * (serial / direct - 1);
  text = [text sprintf(['\nOverhead of fva over the direct bandmoor call, one worker: ' ...
                        '%+.1f %% (goal %s); with progress off %+.1f %%.\n' ...
                        'Gaps are relative: |difference| / max(1, |value|).\n'], ...
                       overhead, verdict(overhead <= 2, '<= 2 %'), 100 * (quiet / direct - 1))];
end
