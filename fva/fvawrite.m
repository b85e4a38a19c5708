function fvawrite(r, file, model)
%FVAWRITE  Write the flux ranges of an FVA result to a table file.
%
%   FVAWRITE(r, file) writes the result r of FVA to file, one row per
%   analysed reaction, in the order of r.rxns: tab-separated for .tsv,
%   .tab and .txt, comma-separated for .csv. The first line is a header:
%       id  name  min  max
%   The name column is there when names are known: from r.rxnNames, or
%   from a model given as a third argument, FVAWRITE(r, file, model)
%   (names matched by id from model.rxnNames).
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
  if nargin < 3
    model = [];
  end
  [ids, lo, hi] = check_result(r, 'fvawrite');
  if ~ischar(file) || isempty(file) || size(file, 1) ~= 1
    error('fvawrite:badCall', 'The file name must be a non-empty character row.');
  end
  separator = table_separator(file);
  names = result_names(r, ids, model, 'fvawrite');

  header = {'id', 'min', 'max'};
  columns = {ids, number_texts(lo), number_texts(hi)};
  if ~isempty(names)
    header = {'id', 'name', 'min', 'max'};
    columns = [columns(1), {names}, columns(2:3)];
  end
  for k = 1:numel(columns) - 2           % the text columns: ids, and names when there
    columns{k} = quoted_where_needed(columns{k}, separator);
  end
  cells = [header; [columns{:}]]';
  format = [strjoin(repmat({'%s'}, 1, numel(header)), separator) '\n'];
  lines = sprintf(format, cells{:});

  write_whole(file, lines);
end

% The table goes to a file of its own beside FILE, then takes FILE's name:
% a write that fails (a full disk) leaves FILE as it was.
function write_whole(file, lines)
  if exist(file, 'dir')
    error('fvawrite:cannotWrite', 'Cannot write %s: it is a folder.', file);
  end
  [~, stamp] = fileparts(tempname());   % MATLAB has no getpid
  partial = sprintf('%s.partial-%s', file, stamp);
  [fid, why] = fopen(partial, 'w');
  if fid < 0
    error('fvawrite:cannotWrite', 'Cannot write %s: %s.', file, why);
  end
  count = fwrite(fid, lines);
  closed = fclose(fid);
  if count < numel(lines) || closed ~= 0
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
