function test_fva_pfba()
% fva(model, 'pfbaFactor', 1.1) on e_coli_core against the exact ranges
% of models/reference/pfba_e_coli_core.tsv (pfba_reference.m, glpsol
% --exact); the flux vectors meet the bounds the ranges are taken under.
  saved = load(fullfile(models_dir(), 'e_coli_core.mat'));
  model = saved.model;
  ref = read_reference(fullfile(models_dir(), 'reference', 'pfba_e_coli_core.tsv'));
  r = fva(model, 'pfbaFactor', ref.factor, 'threads', 2, 'fluxVectors', true);
  assert(isequal(r.rxns, ref.reactions), 'pfba ranges: reactions not in the model''s order');
  expect_close(r.objective, ref.optimum, 1e-9, 'pfba optimum');
  expect_close(r.minimumTotal, ref.leastTotal, 1e-7, 'least total flux');
  % The reference holds both bounds 1e-9 (relative) looser.
  expect_close(r.min, ref.min, 1e-6, 'pfba minima');
  expect_close(r.max, ref.max, 1e-6, 'pfba maxima');
  assert(any(r.max - r.min > 1), 'pfba ranges: no range is wide (factor not applied?)');

  n = numel(model.rxns);
  vectors = [r.fba, r.minFluxes, r.maxFluxes];
  assert(size(vectors, 1) == n, 'pfba flux vectors have %d rows, not %d', size(vectors, 1), n);
  totals = sum(abs(vectors), 1);
  assert(all(totals <= ref.factor * ref.leastTotal * (1 + 1e-7)), ...
         'a pfba flux vector carries %.10g in total, above %.10g', max(totals), ...
         ref.factor * ref.leastTotal);
  assert(all(model.c' * vectors >= ref.optimum * (1 - 1e-8)), 'a pfba flux vector grows less');
  assert(max(max(abs(model.S * vectors))) < 1e-7, 'a pfba flux vector is not steady');

  % A factor of 1: the least total itself, so FRD7 and SUCDi carry no
  % flux around their cycle.
  tight = fva(model, 'pfbaFactor', 1, 'reactions', {'FRD7', 'SUCDi'});
  assert(all(tight.max - tight.min < 1e-5), 'factor 1 leaves FRD7 or SUCDi a range');
end

function ref = read_reference(file)
  text = fileread(file);
  ref.optimum = str2double(regexp(text, '# optimum\t(\S+)', 'tokens', 'once'){1});
  ref.leastTotal = str2double(regexp(text, '# least total\t(\S+)', 'tokens', 'once'){1});
  ref.factor = str2double(regexp(text, '# factor\t(\S+)', 'tokens', 'once'){1});
  rows = regexp(text, '(?m)^([^#\s]\S*)\t(\S+)\t(\S+)$', 'tokens');
  rows = vertcat(rows{2:end});            % the first is the header line
  ref.reactions = rows(:, 1);
  ref.min = str2double(rows(:, 2));
  ref.max = str2double(rows(:, 3));
end
