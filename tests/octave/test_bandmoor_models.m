function test_bandmoor_models()
% bandmoor against FVA built from scratch with glpk, on real models.
  d = models_dir();
  cases = {'e_coli_core', 0; 'iJO1366', 30; 'iML1515', 30};
  for c = 1:rows(cases)
    s = load(fullfile(d, [cases{c, 1} '.mat']));
    model = s.model;
    n = size(model.S, 2);
    if cases{c, 2} == 0
      reactions = (1:n)';
    else
      % A fixed sample: the objective and evenly spread reactions.
      reactions = unique([find(model.c); round(linspace(1, n, cases{c, 2}))']);
    end
    for percent = [90 100]
      [fmin, fmax, obj, res] = bandmoor(model.c, model.S, model.b, model.csense, ...
                                        model.lb, model.ub, percent, model.osense, reactions);
      what = sprintf('%s at %d %%', cases{c, 1}, percent);
      if res ~= 0
        error('%s: RES %d', what, res);
      end
      [lo, hi, z] = fva_reference(model, percent, reactions);
      expect_close(obj, z, 1e-6, [what ' optimum']);
      expect_close(fmin(reactions), lo, 1e-6, [what ' minima']);
      expect_close(fmax(reactions), hi, 1e-6, [what ' maxima']);
    end
  end

  % Models on which the warm sweep drifted from exact arithmetic (bounds of
  % 999999, bases a pivot short of optimal, a basis barely within GLPK's
  % bound tolerance on yeast-GEM at 100 %), against exact values of a sample
  % that holds the reactions that drifted furthest. The whole list runs
  % where it is cheap, as the drift built up along the sweep. Recon3D's and
  % Human-GEM's samples hold the reactions on which glp_exact's own values
  % (for data read as nearby fractions) stray from the model's by up to
  % 1e-5 at 100 %.
  exact_cases = {'iMM904', 'every', 1e-5; 'iYS1720', 'every', 1e-6; 'yeast-GEM', 'every', 1e-6;
                 'Recon3D', 'sample', 1e-6; 'Human-GEM', 'sample', 1e-6};
  for c = 1:rows(exact_cases)
    [name, listed, tol] = exact_cases{c, :};
    s = load(fullfile(d, [name '.mat']));
    model = s.model;
    for percent = [90 100]
      [sample, lo, hi, z] = exact_samples(name, percent);
      reactions = sample;
      if strcmp(listed, 'every')
        reactions = (1:size(model.S, 2))';
      end
      [fmin, fmax, obj, res] = bandmoor(model.c, model.S, model.b, model.csense, ...
                                        model.lb, model.ub, percent, model.osense, reactions);
      what = sprintf('%s at %d %%', name, percent);
      if res ~= 0
        error('%s: RES %d', what, res);
      end
      expect_close(obj, z, 1e-6, [what ' optimum vs exact']);
      expect_close(fmin(sample), lo, tol, [what ' minima vs exact']);
      expect_close(fmax(sample), hi, tol, [what ' maxima vs exact']);
    end
  end
end
