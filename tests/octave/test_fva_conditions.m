function test_fva_conditions()
% fva(model, 'conditions', C) on e_coli_core: each condition's ranges are
% those of fva on the model with the condition's bounds, a condition
% without an optimum says so and the others still run, a table file
% gives the same as the struct, and fvadeletion's 'fva' runs the same.
  saved = load(fullfile(models_dir(), 'e_coli_core.mat'));
  model = saved.model;
  C = struct('name', {'anaerobic', 'glucose 5', 'no PGI', 'no energy'}, ...
             'rxns', {{'EX_o2_e'}, {'EX_glc__D_e', 'EX_ac_e'}, {'PGI'}, {'ATPM'}}, ...
             'lb', {0, [-5 1], 0, 900}, 'ub', {0, [1000 1000], 0, 1000});
  R = fva(model, 'conditions', C, 'threads', 2);
  assert(isequal({R.condition}, {C.name}), 'conditions: names %s', strjoin({R.condition}, ', '));
  for i = 1:3
    changed = model;
    [~, at] = ismember(C(i).rxns, model.rxns);
    changed.lb(at) = C(i).lb;
    changed.ub(at) = C(i).ub;
    alone = fva(changed, 'threads', 2);
    assert(R(i).status.code == 0, 'condition %s: status %d', C(i).name, R(i).status.code);
    expect_close(R(i).objective, alone.objective, 1e-9, [C(i).name ' optimum']);
    expect_close(R(i).min, alone.min, 1e-7, [C(i).name ' minima']);
    expect_close(R(i).max, alone.max, 1e-7, [C(i).name ' maxima']);
  end
  assert(R(4).status.code == 1 && strcmp(R(4).status.identifier, 'fva:infeasible'), ...
         'no energy: status %d (%s)', R(4).status.code, R(4).status.identifier);
  assert(all(isnan([R(4).min; R(4).max])), 'no energy: a range without an optimum');
  assert(abs(R(1).objective - R(2).objective) > 0.1, 'the conditions were not each applied');

  [folder, cleanup] = scratch_folder();  %#ok<ASGLU>
  file = fullfile(folder, 'conditions.tsv');
  fid = fopen(file, 'w');
  fprintf(fid, 'condition\treaction\tlower\tupper\n');
  fprintf(fid, 'no PGI\tPGI\t0\t0\n# a comment\n\nanaerobic\tEX_o2_e\t0\t0\n');
  fclose(fid);
  T = fva(model, 'conditions', file, 'threads', 2);
  assert(isequal({T.condition}, {'no PGI', 'anaerobic'}), 'table: %s', strjoin({T.condition}, ', '));
  expect_close([T(1).min; T(2).max], [R(3).min; R(1).max], 1e-9, 'table and struct');

  d = fvadeletion(model, 'reactions', {'PGI'}, 'fva', true);
  expect_close([d.fva.min; d.fva.max], [R(3).min; R(3).max], 1e-9, 'fvadeletion''s FVA');
end
