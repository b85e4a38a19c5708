function fvawrite(r, file, varargin)
%FVAWRITE  Write the flux ranges of an FVA result to a table file.
%
%   FVAWRITE(r, file) writes the result r of FVA to file, one row per
%   analysed reaction, in the order of r.rxns: tab-separated for .tsv,
%   .tab and .txt, comma-separated for .csv, in UTF-8. The first line is
%   a header:
%       id  name  min  max
%   The name column is there when names are known: from r.rxnNames (fva
%   keeps the model's), or from a model given as a third argument,
%   FVAWRITE(r, file, model) (names matched by id from model.rxnNames).
%
%   FVAWRITE(r, file) with a result of FVADELETION (or FVAESSENTIAL's
%   second output) writes one row per knock-out: ids, growth, status.
%
%   A result whose model has no optimum (r.status.code 1: infeasible or
%   unbounded) holds no range and is refused (fvawrite:noOptimum). A
%   result with some values not found (status 2) or cut short (status 3)
%   is written, its missing values NaN.
%
%   Spreadsheets take a field that begins with =, +, -, @, a tab or a
%   carriage return for a formula, even in quotes. fvawrite writes such an
%   id or name with an apostrophe in front ('=x), which a spreadsheet
%   shows as the text itself; numbers are never changed.
%   FVAWRITE(..., 'raw', true) writes every text as it is, for programs
%   that read the table.
%
%   Numbers are written in the shortest form that reads back as exactly the
%   same double (17 significant digits at most); -0 is written 0. An
%   unbounded flux is written Inf or -Inf and a flux that was not found
%   NaN, as pandas, R, Python, Octave and MATLAB read them (spreadsheets
%   keep them as text). A text field
%   holding the separator, a quote or a line break is quoted ("..."), with
%   its quotes doubled.
%
%   Example:
%     model = fvaread('models/source/e_coli_core.xml.gz');
%     r = fva(model);
%     fvawrite(r, 'ranges.tsv', model);
%     % in Python: pandas.read_csv('ranges.tsv', sep='\t')
%
%   See also FVA, FVASHOW, FVAREAD.

  if nargin < 2
    error('fvawrite:badCall', 'fvawrite needs a result and a file name: fvawrite(r, file).');
  end
  [model, raw] = read_arguments(varargin);
  if is_deletion_result(r)
    [header, columns, textual] = deletion_columns(r);
  else
    [header, columns, textual] = range_columns(r, model);
  end
  if ~ischar(file) || isempty(file) || size(file, 1) ~= 1
    error('fvawrite:badCall', 'The file name must be a non-empty character row.');
  end
  separator = table_separator(file);
  for k = textual
    if ~raw
      columns{k} = never_formulas(columns{k});
    end
    columns{k} = quoted_where_needed(columns{k}, separator);
  end
  cells = [header; [columns{:}]]';
  format = [strjoin(repmat({'%s'}, 1, numel(header)), separator) '\n'];
  lines = sprintf(format, cells{:});

  write_whole(file, lines);
end

function [header, columns, textual] = range_columns(r, model)
  % id, name (when known), min and max; the first one or two are texts.
  [ids, lo, hi] = check_result(r, 'fvawrite');
  refuse_without_optimum(r);
  names = result_names(r, ids, model, 'fvawrite');
  header = {'id', 'min', 'max'};
  columns = {ids, number_texts(lo), number_texts(hi)};
  if ~isempty(names)
    header = {'id', 'name', 'min', 'max'};
    columns = [columns(1), {names}, columns(2:3)];
  end
  textual = 1:numel(columns) - 2;
end

function yes = is_deletion_result(r)
  yes = isstruct(r) && isscalar(r) && all(isfield(r, {'ids', 'growth', 'status'}));
end

function [header, columns, textual] = deletion_columns(r)
  % The knock-outs of fvadeletion: ids, growth and status, as cobrapy's table.
  ids = r.ids(:);
  growth = double(r.growth(:));
  status = r.status(:);
  if ~iscellstr(ids) || ~iscellstr(status) || numel(growth) ~= numel(ids) || ...
      numel(status) ~= numel(ids)
    error('fvawrite:badResult', ['A deletion result needs ids and status (texts) and growth ' ...
                                 '(numbers), one per knock-out.']);
  end
  header = {'ids', 'growth', 'status'};
  columns = {ids, number_texts(growth), status};
  textual = [1 3];
end

% The table goes to a file of its own beside FILE, then takes FILE's name:
% a write that fails (a full disk) leaves FILE as it was.
function write_whole(file, lines)
  if exist(file, 'dir')
    error('fvawrite:cannotWrite', 'Cannot write %s: it is a folder.', file);
  end
  [~, stamp] = fileparts(tempname());   % MATLAB has no getpid
  partial = sprintf('%s.partial-%s', file, stamp);
  % UTF-8 on both hosts: MATLAB's chars are UTF-16, which fwrite would
  % cut to a byte each; Octave's are UTF-8 bytes already.
  [fid, why] = fopen(partial, 'w', 'n', 'UTF-8');
  if fid < 0
    error('fvawrite:cannotWrite', 'Cannot write %s: %s.', file, why);
  end
  count = fprintf(fid, '%s', lines);
  failed = ~isempty(ferror(fid));       % Octave's count does not tell a short write
  closed = fclose(fid);
  if count < numel(lines) || failed || closed ~= 0
    delete(partial);
    error('fvawrite:cannotWrite', 'Writing %s failed (disk full?); the file is as it was.', file);
  end
  if exist('rename', 'builtin')         % Octave: one rename(2), in place at once
    [failed, why] = rename(partial, file);
    moved = failed == 0;
  else
    [moved, why] = movefile(partial, file, 'f');
  end
  if ~moved
    delete(partial);
    error('fvawrite:cannotWrite', 'Cannot write %s: %s.', file, why);
  end
end

function [model, raw] = read_arguments(args)
  % An optional model, then the option 'raw', true or false.
  model = [];
  raw = false;
  if ~isempty(args) && ~ischar(args{1})
    model = args{1};
    args = args(2:end);
  end
  if mod(numel(args), 2) ~= 0
    error('fvawrite:badCall', 'Options come in pairs: fvawrite(r, file, ''raw'', true).');
  end
  for i = 1:2:numel(args)
    if ~ischar(args{i}) || ~strcmpi(args{i}, 'raw')
      error('fvawrite:badCall', 'Unknown option %s; the one option is ''raw''.', ...
            option_text(args{i}));
    end
    value = args{i + 1};
    if ~(islogical(value) || isnumeric(value)) || ~isscalar(value)
      error('fvawrite:badCall', 'raw must be true or false.');
    end
    raw = logical(value);
  end
end

function refuse_without_optimum(r)
  % A table of NaN would pass for a result: say why there is none.
  if isfield(r, 'status') && isstruct(r.status) && isfield(r.status, 'code') && ...
      isequal(r.status.code, 1)
    why = 'the model has no optimum.';
    if isfield(r.status, 'message') && ischar(r.status.message)
      why = r.status.message;
    end
    error('fvawrite:noOptimum', 'fvawrite: the result holds no flux range. %s', why);
  end
end

% A text that a spreadsheet would take for a formula gets an apostrophe
% in front, which makes it text there.
function texts = never_formulas(texts)
  risky = ~cellfun('isempty', regexp(texts, '^[-=+@\t\r]', 'once'));
  texts(risky) = strcat('''', texts(risky));
end

function separator = table_separator(file)
  [~, ~, extension] = fileparts(lower(file));
  switch extension
    case {'.tsv', '.tab', '.txt'}
      separator = sprintf('\t');
    case '.csv'
      separator = ',';
    otherwise
      error('fvawrite:badCall', ['%s: unknown kind of table; name the file .tsv (tab-separated) ' ...
                                 'or .csv (comma-separated).'], file);
  end
end

% Shortest of 15, 16 and 17 significant digits that reads back exactly.
function texts = number_texts(values)
  values = values + 0;                  % -0 becomes 0
  texts = cell(numel(values), 1);
  todo = isfinite(values);
  for digits = 15:17
    if ~any(todo)
      break;
    end
    tried = textscan(sprintf(sprintf('%%.%dg\n', digits), values(todo)), '%s', 'Delimiter', sprintf('\n'));
    tried = tried{1};
    exact = str2double(tried) == values(todo);
    if digits == 17
      exact(:) = true;
    end
    at = find(todo);
    texts(at(exact)) = tried(exact);
    todo(at(exact)) = false;
  end
  texts(isnan(values)) = {'NaN'};
  texts(values == Inf) = {'Inf'};
  texts(values == -Inf) = {'-Inf'};
end

% A field holding the separator, a quote or a line break goes in quotes,
% its quotes doubled, as CSV readers expect.
function texts = quoted_where_needed(texts, separator)
  special = ['[' separator '"\n\r]'];
  needs = ~cellfun('isempty', regexp(texts, special, 'once'));
  texts(needs) = strcat('"', strrep(texts(needs), '"', '""'), '"');
end
