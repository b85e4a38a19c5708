function test_fvashow()
% fvashow's table: a summary line, aligned columns, long names cut, the
% count of rows left out, and the same text printed or returned.
  r = struct('rxns', {{'PGI'; 'EX_glc__D_e'; 'ATPM'}}, 'min', [-Inf; -10; NaN], ...
             'max', [1.23456789; 0; Inf], 'objective', 0.8739215, 'percent', 90, ...
             'solver', 'glpk', 'status', struct('code', 0, 'message', 'The analysis ran to its end.'));
  model = struct('rxns', {{'ATPM'; 'PGI'}}, ...
                 'rxnNames', {{'ATP maintenance'; 'Glucose-6-phosphate isomerase, a name long enough to be cut'}});

  lines = strsplit(fvashow(r, Inf, model), "\n", "CollapseDelimiters", false);
  assert(strcmp(lines{1}, ['FVA of 3 reaction(s) at 90 % of the optimum 0.873922 (glpk). ' ...
                           'The analysis ran to its end.']), 'summary: %s', lines{1});
  rows = lines(3:6);
  assert(~isempty(regexp(rows{1}, '^  reaction +name +minimum +maximum$', 'once')), 'header: %s', rows{1});
  want = {'PGI', 'Glucose-6-phosphate isomerase, a ...', '-Inf', '1.23457'
          'EX_glc__D_e', '', '-10', '0'
          'ATPM', 'ATP maintenance', 'NaN', 'Inf'};
  for k = 1:3
    for w = want(k, :)
      assert(isempty(w{1}) || ~isempty(strfind(rows{k + 1}, w{1})), 'row %d lacks "%s": %s', k, w{1}, rows{k + 1});
    end
  end
  % Every number ends in the same column, every name starts in the same one.
  ends = cellfun(@numel, rows);
  assert(all(ends == ends(1)), 'number columns not aligned');
  starts = cellfun(@(s) strfind(s, s(15:end)), rows([1 2 4]), 'UniformOutput', false);
  assert(all(cellfun(@(s) s(1), starts) == 15), 'name column not aligned');

  % Names beyond ASCII: columns line up in characters, and a long name is
  % cut between characters, not inside one.
  accented = struct('rxns', {{'PGI'; 'ATPM'}}, 'rxnNames', ...
                    {{'Glucose-6-phosphate isomérase, côté droit'; 'ATP maintenance'}});
  rows = strsplit(fvashow(r, Inf, accented), "\n", "CollapseDelimiters", false)(3:6);
  widths = cellfun(@(s) sum(double(s) < 128 | double(s) >= 192), rows);  % characters of UTF-8
  assert(all(widths == widths(1)), 'columns not aligned beyond ASCII: %s', strjoin(rows, ' | '));
  assert(~isempty(strfind(rows{2}, 'isomérase, cô...')), 'long name cut: %s', rows{2});

  % A count shows fewer rows and says how many are left; no names without
  % a source of names.
  lines = strsplit(fvashow(r, 1), "\n", "CollapseDelimiters", false);
  assert(strcmp(lines{5}, '  ... 2 more reaction(s); fvashow(r, Inf) shows all.'), 'left out: %s', lines{5});
  assert(isempty(strfind(lines{3}, 'name')), 'a name column without names');
  printed = evalc('fvashow(r, 1)');
  assert(strcmp(printed, fvashow(r, 1)), 'printed and returned text differ');

  refused = {
    {},                      'needs the result of fva'
    {struct('x', 1)},        'fields rxns, min and max'
    {r, -1},                 'whole number of rows'
    {r, 1.5},                'whole number of rows'
  };
  expect_refusals(@fvashow, refused);
end
