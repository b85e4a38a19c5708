function test_fva_parallel()
% fva on two workers equals the one-process run, in the caller's order
% with repeats, flux vectors included.
  s = load(fullfile(models_dir(), 'e_coli_core.mat'));
  model = s.model;
  n = numel(model.rxns);
  asked = [n:-3:1, 5, 5, 1:2:n]';
  one = fva(model, 'reactions', asked, 'fluxVectors', true, 'workers', 1);
  two = fva(model, 'reactions', model.rxns(asked), 'fluxVectors', true, 'workers', 2);
  assert(isequal(two.rxns, one.rxns) && two.status.code == 0);
  expect_close([two.min; two.max; two.objective], [one.min; one.max; one.objective], 1e-6, ...
               'two workers against one');
  % Flux vectors may differ where the optimum is not unique; each must
  % still reach its own reaction's extreme.
  at = asked' + n * (0:numel(asked) - 1);
  expect_close(two.minFluxes(at), one.min, 1e-6, 'minimum vectors');
  expect_close(two.maxFluxes(at), one.max, 1e-6, 'maximum vectors');
end
