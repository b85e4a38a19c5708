function test_fvawrite()
% fvawrite's tables read back to the very same doubles, in Octave and in
% Python's csv module; names are quoted where they must be; bad calls and
% unwritable files are errors that say why.
  [folder, cleanup] = scratch_folder();  %#ok<ASGLU> removes the folder at the end
  values = [0.1; 1/3; -0; 1e-300; -realmax; Inf; -Inf; NaN; 123456789012345678; 2.5];
  n = numel(values);
  r = struct('rxns', {arrayfun(@(k) sprintf('R%d', k), (1:n)', 'UniformOutput', false)}, ...
             'min', values, 'max', flipud(values), 'objective', 1, 'percent', 90, ...
             'solver', 'glpk');
  names = repmat({'plain'}, n, 1);
  names{2} = 'with, comma';
  names{3} = 'with "quotes"';
  names{4} = sprintf('with\ttab');
  names{5} = '';
  model = struct('rxns', {flipud(r.rxns)}, 'rxnNames', {flipud(names)});

  cases = {
    % file           separator  names given  header
    'ranges.tsv',    "\t",      false,       {'id', 'min', 'max'}
    'ranges.csv',    ',',       true,        {'id', 'name', 'min', 'max'}
    'RANGES.TXT',    "\t",      true,        {'id', 'name', 'min', 'max'}
  };
  for i = 1:size(cases, 1)
    file = fullfile(folder, cases{i, 1});
    if cases{i, 3}
      fvawrite(r, file, model);
    else
      fvawrite(r, file);
    end
    rows = read_table(file, cases{i, 2});
    assert(isequal(rows(1, :), cases{i, 4}), '%s: header', cases{i, 1});
    assert(size(rows, 1) == n + 1, '%s: %d lines', cases{i, 1}, size(rows, 1));
    assert(isequal(rows(2:end, 1), r.rxns), '%s: ids', cases{i, 1});
    if cases{i, 3}
      assert(isequal(rows(2:end, 2), names), '%s: names', cases{i, 1});
    end
    same = @(got, want) isequaln(str2double(got), want + 0);
    assert(same(rows(2:end, end - 1), values) && same(rows(2:end, end), flipud(values)), ...
           '%s: numbers do not read back exactly', cases{i, 1});
  end
  text = fileread(fullfile(folder, 'ranges.csv'));
  assert(~isempty(strfind(text, '"with ""quotes"""')) && ~isempty(strfind(text, '"with, comma"')), ...
         'CSV quoting');
  assert(~isempty(strfind(text, ',0.1,')) && ~isempty(strfind(text, ',-Inf,')) && ...
         isempty(strfind(text, '-0,')), 'shortest digits, Inf spelling, -0 as 0');

  % Python reads the same numbers (float() takes Inf, -Inf and NaN).
  [status, out] = system(sprintf(['python3 -c "import csv,sys; rows=list(csv.reader(open(sys.argv[1])));' ...
                                  ' print(chr(10).join(repr(float(x[2])) for x in rows[1:]))" %s'], ...
                                 fullfile(folder, 'ranges.csv')));
  if status == 0
    got = str2double(strsplit(strtrim(out), "\n"))';
    assert(isequaln(got, values + 0), 'Python reads other numbers: %s', out);
  end

  % A table that the disk cannot hold (a file size limit stands in for a
  % full disk) leaves the earlier file whole, with nothing beside it.
  earlier = fullfile(folder, 'earlier.tsv');
  fvawrite(r, earlier);
  before = fileread(earlier);
  child = fullfile(folder, 'too_big.m');
  fid = fopen(child, 'w');
  fprintf(fid, ['addpath(''%s''); n = 5e4;\n' ...
                'big = struct(''rxns'', {arrayfun(@(k) sprintf(''R%%06d'', k), (1:n)'''', ' ...
                '''UniformOutput'', false)}, ''min'', -rand(n, 1), ''max'', rand(n, 1));\n' ...
                'try, fvawrite(big, ''%s''); catch failure, disp(failure.message); end\n'], ...
          fileparts(which('fvawrite')), earlier);
  fclose(fid);
  [~, out] = system(sprintf(['bash -c ''trap "" XFSZ; ulimit -f 64; ' ...
                             'octave-cli --norc --no-history --quiet %s'' 2>&1'], child));
  assert(~isempty(strfind(out, 'the file is as it was')), 'no refusal of the cut-short table: %s', out);
  assert(strcmp(fileread(earlier), before), 'the earlier table was changed by a write that failed');
  assert(isempty(dir([earlier '.partial-*'])), 'a partial table was left beside the earlier one');

  mkdir(fullfile(folder, 'folder.tsv'));
  refused = {
    {r, fullfile(folder, 'folder.tsv')},         'it is a folder'
    {r},                                         'needs a result and a file name'
    {r, fullfile(folder, 'ranges.xlsx')},        'unknown kind of table'
    {r, fullfile(folder, 'no', 'such.tsv')},     'Cannot write'
    {struct('rxns', {{'a'}}), 'x.tsv'},          'fields rxns, min and max'
    {setfield(r, 'min', 1), 'x.tsv'},            'one per reaction'
    {r, 'x.tsv', struct('rxns', {{'a'}})},       'needs the fields rxns and rxnNames'
  };
  expect_refusals(@fvawrite, refused);
  check_formulas(folder);
end

% Texts that a spreadsheet would run as formulas get an apostrophe in
% front; other texts, numbers, and every text with 'raw', stay as they are.
function check_formulas(folder)
  cases = {
    % text             written
    '=HYPERLINK("x")', '''=HYPERLINK("x")'
    '+1',              '''+1'
    '-2',              '''-2'
    '@SUM(A1)',        '''@SUM(A1)'
    "\tTAB",           "'\tTAB"
    "\rCR",            "'\rCR"
    'a=b-c',           'a=b-c'
    'Ünïcödé',         'Ünïcödé'
  };
  k = size(cases, 1);
  r = struct('rxns', {cases(:, 1)}, 'rxnNames', {flipud(cases(:, 1))}, ...
             'min', -(1:k)', 'max', (1:k)');
  for file = {'formulas.csv', 'formulas.tsv'}
    name = fullfile(folder, file{1});
    separator = ',';
    if strcmp(file{1}(end - 2:end), 'tsv')
      separator = "\t";
    end
    fvawrite(r, name);
    rows = read_table(name, separator);
    assert(isequal(rows(2:end, 1), cases(:, 2)) && isequal(rows(2:end, 2), flipud(cases(:, 2))), ...
           '%s: texts as written: %s', file{1}, strjoin(rows(2:end, 1)', ' | '));
    assert(isequal(str2double(rows(2:end, 3)), -(1:k)'), '%s: negative numbers changed', file{1});
    fvawrite(r, name, 'raw', true);
    rows = read_table(name, separator);
    assert(isequal(rows(2:end, 1), cases(:, 1)) && isequal(rows(2:end, 2), flipud(cases(:, 1))), ...
           '%s: raw texts', file{1});
  end
  bytes = fileread(fullfile(folder, 'formulas.tsv'));
  assert(~isempty(strfind(bytes, char([195 156 110 195 175]))), 'not written as UTF-8');
  expect_refusals(@fvawrite, {
    {r, 'x.tsv', 'raw'},                 'come in pairs'
    {r, 'x.tsv', 'quoting', false},      'Unknown option ''quoting'''
    {r, 'x.tsv', 'raw', 'yes'},          'raw must be true or false'
  });
end

% A small reader of the table: fields split at the separator, quoted
% fields unquoted.
function rows = read_table(file, separator)
  lines = strsplit(fileread(file), "\n", "CollapseDelimiters", false);
  assert(isempty(lines{end}), 'the file does not end with a line break');
  lines = lines(1:end - 1);
  rows = {};
  for k = 1:numel(lines)
    fields = regexp(lines{k}, ['("([^"]|"")*"|[^' separator '"]*)(' separator '|$)'], 'tokens');
    fields = cellfun(@(t) unquote(t{1}), fields, 'UniformOutput', false);
    rows(k, 1:numel(fields)) = fields;  %#ok<AGROW>
  end
end

function text = unquote(text)
  if numel(text) >= 2 && text(1) == '"'
    text = strrep(text(2:end - 1), '""', '"');
  end
end
