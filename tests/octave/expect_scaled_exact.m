function expect_scaled_exact(plugin, scale)
% EXPECT_SCALED_EXACT  Error unless plugin (@bandmoor or @bandwick), on
% e_coli_core with every bound times scale at 100 %, gives scale times the
% exact ranges at the exact optimum of the model itself.
%
% Scaling every bound scales the LP. The held row lies at most 1e-6 below
% the scaled optimum (1e-13 in the model's own units at scale 1e7), so the
% exact ranges of the two LPs agree far within 1e-7 of max(scale, |v|),
% the accuracy asked of every value. At bounds of 1e10 bandmoor gave RES 2
% (GLPK's simplex found no feasible basis, and glp_exact, reading the data
% as nearby fractions, put the held row past the optimum), and bandwick
% too (CLP's primal tolerance of 1e-8 below the spacing of doubles there).
  s = load(fullfile(models_dir(), 'e_coli_core.mat'));
  model = s.model;
  ref = exact_reference('e_coli_core', 'engine', 100);
  [~, at] = ismember(ref.reactions, model.rxns);
  maxima = strcmp(ref.ends, 'max');
  n = size(model.S, 2);
  [fmin, fmax, obj, res] = plugin(model.c, model.S, model.b, model.csense, scale * model.lb, ...
                                  scale * model.ub, 100, model.osense, (1:n)');
  what = sprintf('%s: e_coli_core, bounds x %g, at 100 %%', func2str(plugin), scale);
  if res ~= 0
    error('%s: RES %d', what, res);
  end
  got = fmin(at);
  got(maxima) = fmax(at(maxima));
  expect_close(obj / scale, ref.optimum, 1e-7, [what ' optimum vs exact']);
  expect_close(got / scale, ref.exact, 1e-7, [what ' ranges vs exact']);
end
