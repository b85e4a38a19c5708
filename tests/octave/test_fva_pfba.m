function test_fva_pfba()
% fva(model, 'pfbaFactor', 1.1, 'percent', 90) on e_coli_core against the
% exact ranges of models/reference/pfba_e_coli_core.tsv (glp_exact); the
% flux vectors meet the bounds the ranges are taken under.
  model = fvaread(fullfile(models_dir(), 'source', 'e_coli_core.xml.gz'));
  ref = read_reference(fullfile(models_dir(), 'reference', 'pfba_e_coli_core.tsv'), 90);
  r = fva(model, 'pfbaFactor', 1.1, 'percent', 90, 'threads', 2, 'fluxVectors', true);
  assert(isequal(r.rxns, ref.reactions), 'pfba ranges: reactions not in the model''s order');
  expect_close(r.min, ref.min, 1e-9, 'pfba minima');
  expect_close(r.max, ref.max, 1e-9, 'pfba maxima');
  plain = fva(model, 'percent', 90);
  assert(any(r.max - r.min < plain.max - plain.min - 1), 'pfba ranges: none narrower than FVA''s');

  n = numel(model.rxns);
  vectors = [r.fba, r.minFluxes, r.maxFluxes];
  assert(size(vectors, 1) == n, 'pfba flux vectors have %d rows, not %d', size(vectors, 1), n);
  totals = sum(abs(vectors), 1);
  assert(all(totals <= 1.1 * r.minimumTotal * (1 + 1e-7)), ...
         'a pfba flux vector carries %.10g in total, above 1.1 x %.10g', max(totals), r.minimumTotal);
  assert(all(model.c' * vectors >= r.held - 1e-7), 'a pfba flux vector grows less than held');
  assert(max(max(abs(model.S * vectors))) < 1e-7, 'a pfba flux vector is not steady');

  % A factor of 1 at the optimum: the least total itself, so FRD7 and
  % SUCDi carry no flux around their cycle.
  tight = fva(model, 'pfbaFactor', 1, 'reactions', {'FRD7', 'SUCDi'});
  assert(all(tight.max - tight.min < 1e-5), 'factor 1 leaves FRD7 or SUCDi a range');
end

function ref = read_reference(file, percent)
  columns = reference_columns(file, 4);
  mine = str2double(columns{1}) == percent;
  assert(any(mine), '%s holds no ranges at %g %%', file, percent);
  ref.reactions = columns{2}(mine);
  ref.min = str2double(columns{3}(mine));
  ref.max = str2double(columns{4}(mine));
end
