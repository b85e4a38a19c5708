function test_bandwick_models()
% bandwick on real models, with four and seven outputs:
% against bandmoor on every reaction, and against FVA built from scratch
% with glpk on every reaction of e_coli_core and on a fixed sample of the
% genome-scale models. Flux vectors must be feasible and reach the values.
  d = models_dir();
  tol = 1e-6;
  % Model, sample size (0: every reaction), percents. At 100 % a biomass
  % reaction run backwards within the solver's tolerance moves bounds of
  % iML1515 by up to 1e-5.
  cases = {'e_coli_core', 0, [90 100]; 'iJO1366', 30, [90 100]; 'iML1515', 30, [90 100]};
  for c = 1:rows(cases)
    name = cases{c, 1};
    s = load(fullfile(d, [name '.mat']));
    model = s.model;
    n = size(model.S, 2);
    every = (1:n)';
    if cases{c, 2} == 0
      sample = every;
    else
      % The objective and evenly spread reactions.
      sample = unique([find(model.c); round(linspace(1, n, cases{c, 2}))']);
    end
    for percent = cases{c, 3}
      what = sprintf('%s at %d %%', name, percent);
      args = {model.c, model.S, model.b, model.csense, model.lb, model.ub, ...
              percent, model.osense, every};
      [gmin, gmax, gobj, gres] = bandmoor(args{:});
      if gres ~= 0
        error('%s: bandmoor RES %d', what, gres);
      end
      [lo, hi, z] = fva_reference(model, percent, sample);

      [fmin, fmax, obj, res] = bandwick(args{:});
      check_values(what, res, obj, fmin, fmax, gobj, gmin, gmax, z, lo, hi, sample, tol);

      [fmin, fmax, obj, res, fba, vmin, vmax] = bandwick(args{:});
      what = [what ', seven outputs'];
      check_values(what, res, obj, fmin, fmax, gobj, gmin, gmax, z, lo, hi, sample, tol);
      check_vectors(what, model, percent, obj, fmin, fmax, fba, vmin, vmax);
    end
  end

  % Models on which GLPK's warm sweep drifted from exact arithmetic, on a
  % sample that holds the reactions that drifted furthest, against exact
  % values (glp_exact's optimal bases, their values for the model's data).
  for name = {'iMM904', 'iYS1720', 'yeast-GEM'}
    s = load(fullfile(d, [name{1} '.mat']));
    model = s.model;
    for percent = [90 100]
      [sample, lo, hi, z] = exact_samples(name{1}, percent);
      [fmin, fmax, obj, res] = bandwick(model.c, model.S, model.b, model.csense, model.lb, ...
                                        model.ub, percent, model.osense, sample);
      what = sprintf('%s at %d %%', name{1}, percent);
      if res ~= 0
        error('%s: RES %d', what, res);
      end
      expect_close(obj, z, tol, [what ' optimum vs exact']);
      expect_close(fmin(sample), lo, tol, [what ' minima vs exact']);
      expect_close(fmax(sample), hi, tol, [what ' maxima vs exact']);
    end
  end

  check_recon1_warm_sweep(tol);
  % Bounds of 1e10: the stand-in's feasibility tolerance grows with them.
  expect_scaled_exact(@bandwick, 1e7);

  % mini (no feasible flux) is a row of test_plugin_cases, which captures
  % the text bandwick prints for it.
end

% RECON1's first 400 reactions: in the warm sweep CLP called the maximum of
% reaction 234 infeasible at 90 and 100 % (RES 2), from the basis the
% sweep had reached, while it solves alone. Against bandmoor on the whole
% list and against exact values (bench/glpk_drift exact) of a sample that
% holds reaction 234; the optimum is 0, so both percents hold the same
% values.
function check_recon1_warm_sweep(tol)
  s = load(fullfile(models_dir(), 'RECON1.mat'));
  model = s.model;
  list = (1:400)';
  % Reaction, exact minimum and maximum.
  exact = [1     0         999999
           15   -999999    0
           23   -999999    999999
           30    0         333333
           84    0         749999.25
           94    0         249999.75
           127   0         199999.8
           182   0         999999
           234   0         999999
           300  -999999    999999
           399   0         0];
  for percent = [90 100]
    what = sprintf('RECON1, reactions 1 to 400, at %d %%', percent);
    args = {model.c, model.S, model.b, model.csense, model.lb, model.ub, percent, ...
            model.osense, list};
    [gmin, gmax, gobj, gres] = bandmoor(args{:});
    [fmin, fmax, obj, res] = bandwick(args{:});
    if gres ~= 0 || res ~= 0
      error('%s: bandmoor RES %d, bandwick RES %d', what, gres, res);
    end
    expect_close(obj, 0, tol, [what ' optimum']);
    expect_close(fmin(exact(:, 1)), exact(:, 2), tol, [what ' minima vs exact']);
    expect_close(fmax(exact(:, 1)), exact(:, 3), tol, [what ' maxima vs exact']);
    expect_close(fmin, gmin, tol, [what ' minima vs bandmoor']);
    expect_close(fmax, gmax, tol, [what ' maxima vs bandmoor']);
  end
end

function check_values(what, res, obj, fmin, fmax, gobj, gmin, gmax, z, lo, hi, sample, tol)
  if res ~= 0
    error('%s: RES %d', what, res);
  end
  expect_close(obj, gobj, tol, [what ' optimum vs bandmoor']);
  expect_close(fmin, gmin, tol, [what ' minima vs bandmoor']);
  expect_close(fmax, gmax, tol, [what ' maxima vs bandmoor']);
  expect_close(obj, z, tol, [what ' optimum vs glpk']);
  expect_close(fmin(sample), lo, tol, [what ' minima vs glpk']);
  expect_close(fmax(sample), hi, tol, [what ' maxima vs glpk']);
end

% Every flux vector satisfies the model, FBAsol reaches the optimum, and
% column j of FVAsolMin / FVAsolMax holds the objective row and reaches
% the minimum / maximum of reaction j.
function check_vectors(what, model, percent, obj, fmin, fmax, fba, vmin, vmax)
  n = size(model.S, 2);
  assert(isequal(size(fba), [n 1]) && isequal(size(vmin), [n n]) && isequal(size(vmax), [n n]), ...
         '%s: flux vector shapes', what);
  feas = 1e-6;
  maximising = ~fvaminimises(model.osense);
  held = fvaheldobjective(obj, maximising, percent);
  x = [fba vmin vmax];
  residual = max(abs(model.S * x - model.b), [], 1);
  if any(residual > feas)
    error('%s: a flux vector leaves A*x = b by %g', what, max(residual));
  end
  outside = max(max(model.lb - x, x - model.ub), [], 1);
  if any(outside > feas)
    error('%s: a flux vector leaves its bounds by %g', what, max(outside));
  end
  expect_close(model.c' * fba, obj, 1e-6, [what ' FBAsol objective']);
  past = (1 - 2 * maximising) * (model.c' * [vmin vmax] - held);  % > 0 beyond the row
  if any(past > feas * max(1, abs(held)))
    error('%s: a flux vector misses the objective row', what);
  end
  expect_close(diag(vmin), fmin, 1e-6, [what ' FVAsolMin diagonal']);
  expect_close(diag(vmax), fmax, 1e-6, [what ' FVAsolMax diagonal']);
end
