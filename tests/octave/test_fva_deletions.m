function test_fva_deletions()
% Knock-outs of e_coli_core through fvadeletion and fvaessential, against
% the growths that glpsol --exact found for every single reaction and gene
% knock-out (models/reference/deletions_e_coli_core.tsv); gene rules'
% "or" through a double gene deletion; the deletion table in fvawrite.
  model = fvaread(fullfile(models_dir(), 'source', 'e_coli_core.xml.gz'));
  ref = deletion_reference('e_coli_core');
  for kind = {'reaction', 'gene'}
    check_single(model, ref, kind{1});
    check_essential(model, ref, kind{1});
  end
  check_isozymes(model, ref);
  check_rules_form(model);
  check_double_reactions(model, ref);
  check_written(model);
end

function check_single(model, ref, kind)
  mine = strcmp(ref.kinds, kind);
  r = fvadeletion(model, [kind 's'], ref.ids(mine), 'threads', 2);
  assert(isequal(r.ids, ref.ids(mine)), '%s knock-outs: ids not in the order asked', kind);
  assert(isequal(r.status, ref.status(mine)), '%s knock-outs: statuses differ from the exact ones', ...
         kind);
  expect_close(r.wildType, ref.wildType, 1e-9, 'wild type');
  optimal = strcmp(r.status, 'optimal');
  assert(all(isnan(r.growth(~optimal))), '%s knock-outs: growth of one with no optimum', kind);
  expect_close(r.growth(optimal), ref.growth(mine & strcmp(ref.status, 'optimal')), 1e-9, ...
               [kind ' knock-out growth']);
end

function check_essential(model, ref, kind)
  mine = strcmp(ref.kinds, kind);
  exact = ref.ids(mine & (~strcmp(ref.status, 'optimal') | ref.growth < 0.01 * ref.wildType));
  found = fvaessential(model, [kind 's']);
  assert(isequal(sort(found), sort(exact)), 'essential %ss: %s, expected %s', kind, ...
         strjoin(found', ' '), strjoin(exact', ' '));
  % A threshold above every growth but the wild type's own.
  [found, r] = fvaessential(model, [kind 's'], 'threshold', 0.999);
  assert(isequal(sort(found), sort(r.ids(~strcmp(r.status, 'optimal') | ...
                                       r.growth < 0.999 * ref.wildType))), ...
         'essential %ss at threshold 0.999', kind);
  assert(numel(found) > numel(exact), 'essential %ss: threshold 0.999 finds no more', kind);
end

function check_isozymes(model, ref)
  % ACALD's rule is "b0351 or b1241": either gene alone keeps it, the two
  % together disable it, and ALCD2x ("b0356 or b1478 or b1241") stays.
  r = fvadeletion(model, 'genes', {'b0351', 'b1241'}, 'double', true);
  assert(isequal(r.ids, {'b0351;b1241'}) && isequal(r.knocked, {'b0351', 'b1241'}), ...
         'double gene deletion: ids %s', strjoin(r.ids', ' '));
  assert(isequal(model.rxns(r.disabled{1}), {'ACALD'}), 'b0351 with b1241 disables %s', ...
         strjoin(model.rxns(r.disabled{1})', ' '));
  expect_close(r.growth, ref.growth(strcmp(ref.ids, 'ACALD')), 1e-9, 'growth without ACALD');
  single = fvadeletion(model, 'genes', {'b0351', 'b1241'});
  assert(all(cellfun(@isempty, single.disabled)), 'b0351 or b1241 alone disables a reaction');
end

function check_rules_form(model)
  % COBRA's rules form, x(k) for model.genes{k} with & and |, disables
  % the same reactions as grRules.
  coded = rmfield(model, 'grRules');
  coded.rules = model.grRules;
  for k = numel(model.genes):-1:1            % x(12) before x(1) cannot clash
    coded.rules = regexprep(coded.rules, ['\<' model.genes{k} '\>'], sprintf('x(%d)', k));
  end
  coded.rules = strrep(strrep(coded.rules, ' and ', ' & '), ' or ', ' | ');
  assert(any(~cellfun(@isempty, strfind(coded.rules, '&'))), 'no rule in the rules form has &');
  expected = fvadeletion(model, 'genes', [], 'double', true);
  got = fvadeletion(coded, 'genes', [], 'double', true);
  assert(isequal(got.disabled, expected.disabled), 'the rules form disables other reactions');
end

function check_double_reactions(model, ref)
  % Every pair of three reactions once; a pair with an essential reaction
  % is as dead as that one; two that carry no flux keep the wild type.
  r = fvadeletion(model, 'reactions', {'PGI', 'ACALD', 'GLCpts'}, 'double', true);
  assert(isequal(r.ids, {'PGI;ACALD'; 'PGI;GLCpts'; 'ACALD;GLCpts'}), 'pairs: %s', ...
         strjoin(r.ids', ' '));
  assert(isequal(r.status, {'optimal'; 'infeasible'; 'infeasible'}), 'pair statuses: %s', ...
         strjoin(r.status', ' '));
  expect_close(r.growth(1), ref.growth(strcmp(ref.ids, 'PGI')), 1e-9, 'PGI with ACALD');
end

function check_written(model)
  [folder, cleanup] = scratch_folder();  %#ok<ASGLU>
  r = fvadeletion(model, 'reactions', {'PGI', 'GLCpts'});
  file = fullfile(folder, 'deletions.tsv');
  fvawrite(r, file);
  lines = strsplit(strtrim(fileread(file)), "\n");
  assert(isequal(lines{1}, sprintf('ids\tgrowth\tstatus')), 'header %s', lines{1});
  fields = strsplit(lines{2}, "\t");
  assert(str2double(fields{2}) == r.growth(1), 'written growth %s is not %.17g', fields{2}, ...
         r.growth(1));
  assert(isequal(lines{3}, sprintf('GLCpts\tNaN\tinfeasible')), 'line %s', lines{3});
  shown = fvashow(r);
  assert(~isempty(strfind(shown, 'infeasible')), 'fvashow: %s', shown);
end
