function varargout = fvashow(r, count, model)
%FVASHOW  Show the flux ranges of an FVA result as an aligned table.
%
%   FVASHOW(r) prints the result r of FVA: a line saying what was held and
%   how the run ended, then one row per analysed reaction, in the order of
%   r.rxns, with its id, its name where known, and its minimum and maximum
%   flux (6 significant digits; -Inf, Inf and NaN as such). At most 40
%   rows are shown; the last line says how many more there are.
%
%   FVASHOW(r, count) shows at most count rows (Inf: all of them).
%   FVASHOW(r, count, model) takes the names from model.rxnNames, matched
%   by id, when r has no rxnNames of its own.
%   text = FVASHOW(...) returns the table as text instead of printing it.
%
%   FVASHOW(r) with a result of FVADELETION shows its knock-outs: ids,
%   growth and status.
%
%   Use FVAWRITE for the full-precision values in a file.
%
%   Example:
%     model = fvaread('models/source/e_coli_core.xml.gz');
%     r = fva(model);
%     fvashow(r, 10, model)
%
%   See also FVA, FVAWRITE, FVAPLOT.

  if nargin < 1
    error('fvashow:badCall', 'fvashow needs the result of fva: fvashow(r).');
  end
  if nargin < 2 || isempty(count)
    count = 40;
  end
  if nargin < 3
    model = [];
  end
  if ~isnumeric(count) || ~isscalar(count) || ~(count >= 0) || (isfinite(count) && count ~= fix(count))
    error('fvashow:badCall', 'count must be a whole number of rows (Inf for all).');
  end
  if isstruct(r) && isscalar(r) && all(isfield(r, {'ids', 'growth', 'status'}))
    [varargout{1:nargout}] = show(deletion_table(r, count), nargout);
    return
  end
  [ids, lo, hi] = check_result(r, 'fvashow');
  names = result_names(r, ids, model, 'fvashow');
  shown = min(numel(ids), count);

  lines = {summary_line(r, numel(ids)), ''};
  cells = [{'reaction'}; ids(1:shown)];
  if ~isempty(names)
    cells = [cells [{'name'}; cellfun(@short_name, names(1:shown), 'UniformOutput', false)]];
  end
  for c = 1:size(cells, 2)               % the text columns, as wide as their widest text
    width = max(cellfun(@text_width, cells(:, c)));
    cells(:, c) = cellfun(@(t) [t, repmat(' ', 1, width - text_width(t))], cells(:, c), ...
                          'UniformOutput', false);
  end
  format = repmat('  %s', 1, size(cells, 2));
  cells = [cells [{'minimum'}; number_texts(lo(1:shown))] [{'maximum'}; number_texts(hi(1:shown))]];
  format = [format '  %12s  %12s'];
  for k = 1:size(cells, 1)
    lines{end + 1} = deblank(sprintf(format, cells{k, :}));  %#ok<AGROW>
  end
  if shown < numel(ids)
    lines{end + 1} = sprintf('  ... %d more reaction(s); fvashow(r, Inf) shows all.', ...
                             numel(ids) - shown);
  end
  [varargout{1:nargout}] = show(sprintf('%s\n', lines{:}), nargout);
end

function varargout = show(table, wanted)
  % The table as text when asked for, else printed.
  if wanted > 0
    varargout = {table};
  else
    fprintf('%s', table);
    varargout = {};
  end
end

function table = deletion_table(r, count)
  % The knock-outs of fvadeletion: ids, growth and status.
  k = numel(r.ids);
  shown = min(k, count);
  lines = {sprintf('%d knock-out(s) of %s; the wild type grows %.6g.', k, r.kind, r.wildType), ''};
  ids = [{'knocked out'}; r.ids(1:shown)];
  width = max(cellfun(@text_width, ids));
  for i = 1:shown + 1
    if i == 1
      growth = 'growth';
      status = 'status';
    else
      growth = sprintf('%.6g', r.growth(i - 1) + 0);
      status = r.status{i - 1};
    end
    lines{end + 1} = sprintf('  %s%s  %12s  %s', ids{i}, repmat(' ', 1, width - text_width(ids{i})), ...
                             growth, status);  %#ok<AGROW>
  end
  if shown < k
    lines{end + 1} = sprintf('  ... %d more knock-out(s); fvashow(r, Inf) shows all.', k - shown);
  end
  table = sprintf('%s\n', lines{:});
end

function line = summary_line(r, n)
  line = sprintf('FVA of %d reaction(s)', n);
  if isfield(r, 'percent') && isfield(r, 'objective')
    line = sprintf('%s at %g %% of the optimum %.6g', line, r.percent, r.objective);
  end
  if isfield(r, 'solver') && ischar(r.solver)
    line = sprintf('%s (%s)', line, r.solver);
  end
  if isfield(r, 'status') && isstruct(r.status) && isfield(r.status, 'message')
    line = sprintf('%s. %s', line, r.status.message);
  else
    line = [line '.'];
  end
end

function name = short_name(name)
  limit = 36;
  starts = character_starts(name);
  if numel(starts) > limit
    name = [name(1:starts(limit - 2) - 1) '...'];
  end
end

% Where each character of a text starts. Octave holds text as UTF-8
% bytes, of which those from 0x80 to 0xBF continue a character; MATLAB
% holds one element per character.
function starts = character_starts(text)
  if exist('OCTAVE_VERSION', 'builtin')
    starts = find(double(text) < 128 | double(text) >= 192);
  else
    starts = 1:numel(text);
  end
end

function n = text_width(text)
  n = numel(character_starts(text));
end

function texts = number_texts(values)
  texts = arrayfun(@(v) sprintf('%.6g', v + 0), values, 'UniformOutput', false);
end
