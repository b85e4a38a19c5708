function soak(mode, plugins)
% SOAK  Many calls of each plug-in in one Octave process, with the resident
% memory of the process before and after each stage. mode is 'full' or
% 'short'; plugins a cell of plug-in names. Fails (error) when a stage's
% memory grows by more than 1 MB after its first calls, or when a call
% stops giving the answer of the first one.
  if strcmp(mode, 'full')
    counts = struct('ecoli', 10000, 'ijo4', 1000, 'ijo7', 200, 'reloads', 100);
  else
    counts = struct('ecoli', 500, 'ijo4', 50, 'ijo7', 20, 'reloads', 10);
  end
  here = fileparts(mfilename('fullpath'));
  models = fullfile(here, '..', '..', 'models');
  ecoli = getfield(load(fullfile(models, 'e_coli_core.mat')), 'model');
  ijo = getfield(load(fullfile(models, 'iJO1366.mat')), 'model');
  % All reactions of the small model; an even sample of the large one.
  ecoliList = (1:size(ecoli.S, 2))';
  ijoList = unique([find(ijo.c); round(linspace(1, size(ijo.S, 2), 20))']);

  failed = false;
  for p = 1:numel(plugins)
    fn = str2func(plugins{p});
    stages = {
      'e_coli_core, 4 outputs', counts.ecoli, @() run_call(fn, ecoli, ecoliList, 4)
      'iJO1366, 4 outputs', counts.ijo4, @() run_call(fn, ijo, ijoList, 4)
      'iJO1366, 7 outputs', counts.ijo7, @() run_call(fn, ijo, ijoList, 7)
      'clear and reload', counts.reloads, @() reload_call(plugins{p}, fn, ecoli, ecoliList)
    };
    for s = 1:rows(stages)
      failed = run_stage(plugins{p}, stages{s, 1}, stages{s, 2}, stages{s, 3}) || failed;
    end
  end
  if failed
    error('soak: resident memory grew by more than 1 MB');
  end
end

% One stage: a warm-up, after which the resident memory may grow by at most
% 1 MB (1024 kB) over the remaining calls. Every call must repeat the
% answer of the first.
function failed = run_stage(plugin, what, count, one_call)
  warmup = min(100, floor(count / 2));
  first = one_call();
  for i = 2:warmup
    expect_same(one_call(), first, plugin, what, i);
  end
  before = resident_kb();
  for i = warmup + 1:count
    expect_same(one_call(), first, plugin, what, i);
  end
  after = resident_kb();
  failed = after - before > 1024;
  printf('soak: %s, %s: %d calls, RSS after %d calls %d kB, at the end %d kB, growth %+d kB%s\n', ...
         plugin, what, count, warmup, before, after, after - before, ...
         ifelse_text(failed, ' TOO MUCH', ''));
end

function answer = run_call(fn, model, list, nout)
  if nout == 4
    [fmin, fmax, obj, res] = fn(model.c, model.S, model.b, model.csense, model.lb, ...
                                model.ub, 90, model.osense, list);
  else
    [fmin, fmax, obj, res, fba, solmin, solmax] = fn(model.c, model.S, model.b, model.csense, ...
                                                     model.lb, model.ub, 90, model.osense, list);
  end
  answer = [res; obj; fmin(list); fmax(list)];
end

% Unload the plug-in (which runs its exit handler) and call it afresh.
function answer = reload_call(name, fn, model, list)
  clear(name);
  answer = run_call(fn, model, list, 4);
end

function expect_same(answer, first, plugin, what, i)
  if answer(1) ~= 0 || ~isequal(size(answer), size(first)) || ...
     any(abs(answer - first) > 1e-6 * (1 + abs(first)))
    error('soak: %s, %s: call %d answered differently from the first (RES %g)', ...
          plugin, what, i, answer(1));
  end
end

function kb = resident_kb()
  status = fileread('/proc/self/status');
  kb = str2double(regexp(status, 'VmRSS:\s*(\d+)', 'tokens', 'once'){1});
end

function t = ifelse_text(c, a, b)
  if c
    t = a;
  else
    t = b;
  end
end
