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
end
