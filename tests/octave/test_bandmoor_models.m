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

  check_bounds_of_1e9();
  % Bounds of 1e10: bandmoor solves in a smaller unit.
  expect_scaled_exact(@bandmoor, 1e7);
end

% e_coli_core with its bounds times 1e6 (1e9): GLPK's presolver could not
% recover the optimum, nor the simplex alone find one (RES 1). Against
% exact values of the scaled LP (bench/glpk_drift exact), to 1e-7 of
% max(1e6, |v|): scaling the model scales every value and its rounding.
function check_bounds_of_1e9()
  s = load(fullfile(models_dir(), 'e_coli_core.mat'));
  model = s.model;
  scale = 1e6;
  z = 873921.50696843036;
  % Percent, reaction, exact minimum and maximum.
  exact = [90   4   848586.52248099761   8894520.1011931654
           90   8   0                    8045933.5787121672
           90  12   34825617.830288194   59381062.368610755
           90  13   786529.3562712       873921.50696843036
           90  28  -10000000            -9046611.1111068856
           90  35  -5559972.4590664189  -4288787.2738755988
           90  46  -512914.16974371154   8045933.5787121672
           90  53  -5358856.9026678726   13073328.282599011
           90  64  -3249741.189967759    16091867.157424334
           100  4   6007249.5752915759   6007249.5754268104
           100  8   5064375.6610857164   5064375.6615590351
           100 12   45514009.774340294   45514009.774610765
           100 13   873921.50696799997   873921.50696843036
           100 28  -10000000            -9999999.9999953043
           100 35  -4765319.1932013705  -4765319.1931951102
           100 46   5064375.6614238014   5064375.6615590351
           100 53  -4541857.4638696536  -4541857.4637788711
           100 64   5064375.6614012625   5064375.6617618864];
  n = size(model.S, 2);
  for percent = [90 100]
    [fmin, fmax, obj, res] = bandmoor(model.c, model.S, model.b, model.csense, scale * model.lb, ...
                                      scale * model.ub, percent, model.osense, (1:n)');
    what = sprintf('e_coli_core, bounds x %g, at %d %%', scale, percent);
    if res ~= 0
      error('%s: RES %d', what, res);
    end
    rows = exact(exact(:, 1) == percent, :);
    expect_close(obj / scale, z / scale, 1e-7, [what ' optimum vs exact']);
    expect_close(fmin(rows(:, 2)) / scale, rows(:, 3) / scale, 1e-7, [what ' minima vs exact']);
    expect_close(fmax(rows(:, 2)) / scale, rows(:, 4) / scale, 1e-7, [what ' maxima vs exact']);
  end
end
