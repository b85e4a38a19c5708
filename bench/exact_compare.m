function exact_compare(models, out)
% EXACT_COMPARE  Largest error of every route against the exact reference
% (models/reference/exact_MODEL.tsv), per model at 90 and 100 %: the engine
% on GLPK and CLP with one thread and with all, with the objective held by
% its rule, and bandmoor and bandwick at the value they hold, on the
% reference's reactions. Appends lines to OUT: model, percent, route, the
% largest error relative to max(1, |exact|), how many ends miss by more
% than 1e-7, how many ends were compared, and the status the run gave.
%
% models is a comma-separated list of names.
  addpath(fullfile(fileparts(mfilename('fullpath')), '..', 'tests', 'octave'));
  cores = nproc();
  fid = fopen(out, 'a');
  for name = strsplit(models, ',')
    s = load(fullfile(models_dir(), [name{1} '.mat']));
    model = s.model;
    for percent = [90 100]
      ref = exact_reference(name{1}, 'engine', percent);
      [listed, ~, at] = unique(ref.reactions);
      [~, columns] = ismember(listed, model.rxns);
      for solver = {'glpk', 'clp'}
        for threads = unique([1 cores])
          [lo, hi, status] = fva(model, 'percent', percent, 'solver', solver{1}, ...
                                 'threads', threads, 'reactions', columns, 'progress', false);
          route = sprintf('engine %s %d', solver{1}, threads);
          write_line(fid, name{1}, percent, route, ref, lo(at), hi(at), status.code);
        end
      end
      ref = exact_reference(name{1}, 'plugins', percent);
      [listed, ~, at] = unique(ref.reactions);
      [~, columns] = ismember(listed, model.rxns);
      args = {model.c, model.S, model.b, model.csense, model.lb, model.ub, percent, ...
              model.osense, columns(:)};
      for plugin = {'bandmoor', 'bandwick'}
        [fmin, fmax, obj, res] = feval(plugin{1}, args{:});
        held = fvaheldobjective(obj, ~fvaminimises(model.osense), percent);
        if ~ref.infeasible && held ~= ref.held
          % Another multiple of 1e-6 than the exact optimum's: not the
          % reference's LPs.
          fprintf(fid, '%s\t%d\t%s\tNaN\tNaN\t%d\t%d\n', name{1}, percent, plugin{1}, ...
                  numel(ref.exact), res);
          continue;
        end
        write_line(fid, name{1}, percent, plugin{1}, ref, fmin(columns(at)), fmax(columns(at)), res);
      end
      fflush(fid);
    end
  end
  fclose(fid);
end

% One line: the run's values at the reference's ends (lo and hi in the
% reference's order) against the exact ones.
function write_line(fid, name, percent, route, ref, lo, hi, status)
  isMax = strcmp(ref.ends, 'max');
  got = lo(:);
  got(isMax) = hi(isMax);
  [worst, over] = exact_errors(got, ref.exact);
  fprintf(fid, '%s\t%d\t%s\t%.3g\t%d\t%d\t%d\n', name, percent, route, worst, over, ...
          numel(ref.exact), status);
end

% The largest error relative to max(1, |exact|), and how many pass 1e-7;
% ends that the reference finds infeasible (NaN) are not counted.
function [worst, over] = exact_errors(got, exact)
  known = ~isnan(exact);
  got = got(known);
  exact = exact(known);
  off = abs(got - exact) ./ max(1, abs(exact));
  off(got == exact) = 0;
  off(isnan(off)) = Inf;
  worst = max([0; off]);
  over = sum(off > 1e-7);
end
