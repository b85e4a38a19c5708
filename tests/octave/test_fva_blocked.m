function test_fva_blocked()
% fvablocked on the toy network with a dead end, a closed exchange and a
% trickle (whose blocked reactions are known by construction), and on
% e_coli_core against the exact ranges with the objective dropped
% (models/reference/ranges_e_coli_core.tsv, glpsol --exact).
  addpath(fullfile(fileparts(mfilename('fullpath')), '..', '..', 'demo'));
  model = dead_end_toy();
  expect_blocked(model, {}, {'DEAD', 'EX_x', 'TRICKLE'}, 'the toy');
  expect_blocked(model, {'zeroCutoff', 1e-11}, {'DEAD', 'EX_x'}, 'a cutoff below the trickle');
  expect_blocked(model, {'openExchanges', true}, {'TRICKLE'}, 'open exchanges');
  expect_blocked(model, {'reactions', {'PGI', 'EX_x'}}, {'EX_x'}, 'a list');
  [~, details] = fvablocked(model, 'reactions', [3 14]);
  assert(isequal(details.numbers, 14) && details.status == 0, 'details of a list');

  core = fvaread(fullfile(models_dir(), 'source', 'e_coli_core.xml.gz'));
  ref = exact_ranges(fullfile(models_dir(), 'reference', 'ranges_e_coli_core.tsv'));
  for open = {'closed', 'open'}
    mine = strcmp(ref.exchanges, open{1});
    [known, row] = ismember(ref.ids(mine), core.rxns);
    assert(all(known) && numel(unique(row)) == numel(core.rxns), ...
           'ranges_e_coli_core.tsv does not hold exactly the reactions of e_coli_core');
    carried = accumarray(row, abs(ref.flux(mine)), [numel(core.rxns), 1], @max);
    expected = core.rxns(carried <= 1e-9);
    expect_blocked(core, {'openExchanges', strcmp(open{1}, 'open')}, expected, ...
                   ['e_coli_core, exchanges ' open{1}]);
  end
end

function ref = exact_ranges(file)
  % The exact least and largest flux of every reaction of e_coli_core,
  % objective dropped, exchanges closed and open (glpsol --exact).
  columns = reference_columns(file, 5);
  body = ~strcmp(columns{1}, 'exchanges');
  assert(all(strcmp(columns{4}(body), 'optimal')), '%s: an end is not optimal', file);
  ref.exchanges = columns{1}(body);
  ref.ids = columns{2}(body);
  ref.flux = str2double(columns{5}(body));
end

function expect_blocked(model, options, expected, what)
  [found, details] = fvablocked(model, options{:}, 'threads', 2);
  assert(isequal(sort(found(:)), sort(expected(:))), '%s: blocked %s, expected %s', what, ...
         strjoin(found(:)', ' '), strjoin(expected(:)', ' '));
  assert(details.lpsSolved <= 2 * numel(model.rxns), '%s: %d programmes', what, details.lpsSolved);
end

function model = dead_end_toy()
  % The demo's toy network, with g6p -> x (DEAD) whose only way out, the
  % exchange EX_x, is closed, and a second PGI (TRICKLE) that may carry at
  % most 1e-10.
  model = toy_model();
  [m, n] = size(model.S);
  model.S = [model.S, sparse(m, 3); sparse(1, n + 3)];
  g6p = find(strcmp(model.mets, 'g6p'));
  f6p = find(strcmp(model.mets, 'f6p'));
  model.S([g6p, m + 1], n + 1) = [-1; 1];
  model.S(m + 1, n + 2) = -1;
  model.S([g6p, f6p], n + 3) = [-1; 1];
  model.mets{end + 1} = 'x';
  model.rxns = [model.rxns; {'DEAD'; 'EX_x'; 'TRICKLE'}];
  model.b(end + 1) = 0;
  model.csense(end + 1) = 'E';
  model.lb(end + 1:end + 3) = [0; 0; 0];
  model.ub(end + 1:end + 3) = [1000; 0; 1e-10];
  model.c(end + 1:end + 3) = 0;
end

