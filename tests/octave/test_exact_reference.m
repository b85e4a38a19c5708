function test_exact_reference()
% The engine (GLPK and CLP, on 1 and 3 threads) and the plug-ins bandmoor
% and bandwick against the exact values of models/reference/exact_*.tsv
% (bench/exact_reference_run) on the small models at 90 and 100 %: every
% value within 1e-7 * max(1, |exact|) of the exact one. The engine holds
% the objective by its own rule, the plug-ins where they hold it; a model
% with no feasible flux must be reported as such. Every case runs, and
% the error lists all that miss.
  tol = 1e-7;
  misses = {};
  for name = {'e_coli_core', 'textbook', 'mini', 'inf_bounds_toy'}
    s = load(fullfile(models_dir(), [name{1} '.mat']));
    model = s.model;
    for percent = [90 100]
      ref = exact_reference(name{1}, 'engine', percent);
      for solver = {'glpk', 'clp'}
        for threads = [1 3]
          route = sprintf('%s at %d %%, engine %s on %d thread(s)', name{1}, percent, ...
                          solver{1}, threads);
          [lo, hi, status] = fva(model, 'percent', percent, 'solver', solver{1}, ...
                                 'threads', threads, 'progress', false);
          misses = [misses, compare_run(route, ref, model, lo, hi, status.code, tol)];
        end
      end

      ref = exact_reference(name{1}, 'plugins', percent);
      args = {model.c, model.S, model.b, model.csense, model.lb, model.ub, percent, ...
              model.osense, (1:numel(model.rxns))'};
      for plugin = {'bandmoor', 'bandwick'}
        route = sprintf('%s at %d %%, %s', name{1}, percent, plugin{1});
        % bandwick prints the solver's text on mini, which has no
        % feasible flux; the status tells it here.
        evalc('[fmin, fmax, obj, res] = feval(plugin{1}, args{:});');
        if ~ref.infeasible
          held = fvaheldobjective(obj, ~fvaminimises(model.osense), percent);
          if held ~= ref.held
            % The plug-in's optimum rounds to another multiple of 1e-6
            % than the exact one: its LPs are not the reference's.
            misses{end + 1} = sprintf('%s: held %.17g, the reference holds %.17g', ...
                                      route, held, ref.held);
            continue;
          end
        end
        misses = [misses, compare_run(route, ref, model, fmin, fmax, res, tol)];
      end
    end
  end
  if ~isempty(misses)
    error('%d case(s) miss the exact reference:\n  %s', numel(misses), strjoin(misses, "\n  "));
  end
end

% The misses of one run: its status against the reference's verdict on
% the model, then every reference end against the run's lo and hi
% (indexed like model.rxns).
function misses = compare_run(route, ref, model, lo, hi, status, tol)
  misses = {};
  if ref.infeasible
    if status ~= 1
      misses{end + 1} = sprintf('%s: status %d on a model with no feasible flux', route, status);
    end
    return;
  end
  if status ~= 0
    misses{end + 1} = sprintf('%s: status %d', route, status);
  end
  [known, column] = ismember(ref.reactions, model.rxns);
  assert(all(known), '%s: the reference names reactions the model lacks', route);
  isMax = strcmp(ref.ends, 'max');
  got = lo(column);
  got(isMax) = hi(column(isMax));
  want = ref.exact;
  near = got == want | abs(got - want) <= tol * max(1, abs(want));
  near(ref.infeasibleEnd) = false;
  if all(near)
    return;
  end
  off = abs(got - want) ./ max(1, abs(want));
  off(~isfinite(off)) = Inf;
  off(near) = 0;
  [~, worst] = max(off);
  missed = find(~near(:))';
  names = strjoin(cellfun(@(r, e) [r ' ' e], ref.reactions(missed), ref.ends(missed), ...
                          'UniformOutput', false)', ', ');
  misses{end + 1} = sprintf(['%s: %d of %d ends miss, worst %s %s %.17g against exact %.17g ' ...
                             '(off by %.3g): %s'], route, numel(missed), numel(want), ...
                            ref.reactions{worst}, ref.ends{worst}, got(worst), want(worst), ...
                            off(worst), names);
end
