function plugin_refinement(buildDir, rounds)
% PLUGIN_REFINEMENT  What bandmoor's refinement of badly scaled models costs,
% on models whose bounds reach 1e6 to 1e8, every reaction at 90 and 100 %,
% side by side in one run: bandmoor_unrefined (built without the
% refinement), bandmoor_unbudgeted (with it, but without the time budget
% of its added solves, as it was) and bandmoor itself; the first two are
% built by the target bandmoor_bench. Prints one line per model, bound
% scale and percent: the processor time of a sweep by each (the lowest of
% ROUNDS measurements, the plug-ins in turn first) and the ratios of the
% last two to the first.
%
%   cmake --build build --target bandmoor_bench
%   cd bench; octave-cli --eval "plugin_refinement('../build', 2)"
  if nargin < 1
    buildDir = fullfile('..', 'build');
  end
  if nargin < 2
    rounds = 2;
  end
  addpath(fullfile(buildDir, 'octave'));
  addpath(fullfile(buildDir, 'bench-octave'));
  models = fullfile(fileparts(mfilename('fullpath')), '..', 'models');
  % Model and the factors its bounds are scaled by: models with bounds of
  % 1000 to 1e6, 1e7 and 1e8; those with bounds of 999999 as they are and
  % to 1e7.
  cases = {'e_coli_core', [1e3 1e4 1e5]; 'iJO1366', [1e3 1e4 1e5]; 'iML1515', [1e3 1e4 1e5];
           'iMM904', [1 10]; 'iAF1260', [1 10]};
  printf('%-12s %7s %4s %11s %11s %9s %11s %9s\n', 'model', 'bounds', '%', 'unrefined', ...
         'unbudgeted', 'ratio', 'bandmoor', 'ratio');
  for c = 1:rows(cases)
    s = load(fullfile(models, [cases{c, 1} '.mat']));
    model = s.model;
    n = size(model.S, 2);
    largest = max(abs([model.lb(isfinite(model.lb)); model.ub(isfinite(model.ub))]));
    for scale = cases{c, 2}
      lb = scale * model.lb;
      ub = scale * model.ub;
      for percent = [90 100]
        args = {model.c, model.S, model.b, model.csense, lb, ub, percent, model.osense, (1:n)'};
        times = inf(1, 3);
        for r = 1:rounds
          order = circshift(1:3, [0, r - 1]);
          for which = order
            times(which) = min(times(which), processor_time(which, args));
          end
        end
        printf('%-12s %7.0e %4d %10.3fs %10.3fs %9.2f %10.3fs %9.2f\n', cases{c, 1}, ...
               scale * largest, percent, times(1), times(2), times(2) / times(1), times(3), ...
               times(3) / times(1));
      end
    end
  end
end

% Processor time of one call of bandmoor_unrefined (1), bandmoor_unbudgeted
% (2) or bandmoor (3): the mean over as many calls as take 0.5 s, so that
% the sweeps of a small model take more than the clock's resolution.
function t = processor_time(which, args)
  plugins = {@bandmoor_unrefined, @bandmoor_unbudgeted, @bandmoor};
  calls = 0;
  started = cputime();
  while calls == 0 || cputime() - started < 0.5
    [~, ~, ~, res] = plugins{which}(args{:});
    calls = calls + 1;
    if res ~= 0
      error('plugin_refinement: RES %d', res);
    end
  end
  t = (cputime() - started) / calls;
end
