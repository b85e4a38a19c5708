function h = fvaplot(r, varargin)
%FVAPLOT  Flux ranges of FVA results as horizontal bars.
%
%   FVAPLOT(r) draws one bar per reaction of r (the result of FVA), from
%   its smallest to its largest flux. At most 40 reactions are shown: the
%   40 widest ranges, or, given the model, the 40 whose ranges the held
%   optimum narrows most within their bounds (and the objective). The
%   title says which.
%
%   FVAPLOT(r, file) saves the plot to file and does not show it. The
%   file's extension gives the format: .png, .pdf or .svg.
%
%   FVAPLOT(r1, r2, ...) overlays a second result, for example with and
%   without oxygen: each reaction gets two thinner bars, r1's above r2's,
%   matched by reaction id.
%
%   FVAPLOT(..., name, value, ...) takes these options:
%     'file'    file to write, .png, .pdf or .svg (the figure is then
%               drawn unseen)
%     'model'   the model the results came from. Its bounds lb and ub are
%               drawn faintly behind each range; its objective reactions
%               (c not zero) are marked and always shown; its subSystems
%               group the reactions; its fluxUnits, when it has them,
%               name the unit of the flux axis.
%     'count'   how many reactions to show at most (default 40; fewer
%               when the size given has no room for them)
%     'order'   which reactions, in which order:
%               'narrowed' (default given the model's bounds): the
%               ranges the held optimum narrows most within their bounds,
%               weighted by how far they reach from zero, so that the
%               main routes of flux come before trace fluxes as narrow.
%               The bounds count on the side of zero where the range
%               lies; a range that still runs to within 1 % of the
%               model's widest bound (the 1000 that stands for none) is
%               not narrowed. When none is, the widest are shown.
%               'widest' (default without the model): the widest ranges,
%               widest first (ranges of one width, such as fixed fluxes,
%               by how far from zero they reach).
%               'asked': the first reactions of r, in the order of r.rxns.
%     'group'   'subsystem': the reactions shown are grouped by their
%               subSystems (the model's, else r.subSystems when the
%               result carries them) under a heading each, a group where
%               its first reaction would be, each group in the order
%               above; 'none': no groups. Default: grouped when a
%               subsystem is named for any reaction shown.
%     'range'   [lo hi]: the flux axis runs from lo to hi; 'all': it
%               holds every finite end; 'auto' (default): as 'all',
%               except that when a few ranges reach more than three times
%               as far from zero as all the others, the axis holds the
%               others and the few are clipped.
%     'names'   {name1, name2}: the results' names in the key (default
%               the names of the variables passed, else 'result 1', ...)
%     'labels'  'ids' (default): each reaction is labelled by its id;
%               'names': by its name, from r.rxnNames, else from the
%               model's rxnNames (the id where it has none), cut to 45 %
%               of the width with '...'; where two names read the same,
%               the id follows in brackets.
%     'units'   the flux unit on the axis, in TeX markup (default the
%               model's fluxUnits, else mmol gDW^{-1} h^{-1})
%     'size'    [width height] of the figure in pixels at 100 per inch:
%               on screen, and a PDF page of width/100 by height/100
%               inches, an SVG of that many pixels. Default 650 wide (6.5
%               inches, the width of the text on a page) and 125 high
%               plus 17 per row (23 with two results), at least 250. The
%               layout follows the size: text keeps its size in points,
%               the labels get smaller where rows are close, and fewer
%               reactions are shown where even 6 points is too large.
%     'resolution'  dots per inch of a PNG (default 300, for print): the
%               PNG has resolution/100 times the pixels of 'size' each
%               way, so 'resolution', 100 gives 'size' in pixels.
%
%   A range clipped by the axis runs past its end into a margin, where it
%   breaks and its true end is written; one wholly past the axis has both
%   its ends written inside. A flux that no bound limits (-Inf or Inf)
%   runs into the margin to an arrow. A flux that cannot vary (or varies
%   by less than three pixels) is a diamond. A reaction without a result
%   (NaN) is labelled so, and so is an empty result; a result whose
%   status is not 0 has its message written under the title. The
%   objective's range is written beside it, and a key under the plot
%   names the results, the bounds and the objective.
%
%   h = FVAPLOT(...) returns the figure; without an output the figure of
%   a saved plot is closed. In Octave without a display the plot is drawn
%   with gnuplot.
%
%   Example (the toy network of the demo, in demo/):
%     model = toy_model();
%     r = fva(model);
%     fvaplot(r)
%     fvaplot(r, 'toy_ranges.png', 'model', model)
%     fvaplot(r, 'count', 5, 'order', 'asked', 'file', 'first5.pdf')
%     fvaplot(r, 'slide.png', 'size', [1600 900], 'resolution', 100)
%     low = fva(model, 'percent', 50);
%     fvaplot(r, low, 'model', model, 'names', {'100 %', '50 %'})
%
%   See also FVA.

  [results, args] = split_results(r, varargin);
  passed = {inputname(1), ''};
  if numel(results) > 1
    passed{2} = inputname(2);
  end
  opts = plot_options(results, args, passed(1:numel(results)));
  rows = reaction_rows(results);
  info = model_info(opts.model, rows.ids);
  info = result_subsystems(info, results, rows.ids);
  opts.order = chosen_order(opts, info);
  [shown, opts.order] = rows_shown(rows, info, opts);
  layout = row_layout(shown, info, use_groups(opts, info, shown));
  pixels = image_size(opts, layout.rows, numel(results));
  labels = fvaplot_labels(results, rows.ids, opts);
  frame = frame_for(results, rows, labels, info, layout, opts, pixels);
  while layout.rows > frame.rowsFit && numel(shown) > 1
    % A size given too small for the rows: fewer reactions (the headings
    % of groups take rows too).
    opts.count = min(numel(shown) - 1, frame.rowsFit);
    [shown, opts.order] = rows_shown(rows, info, opts);
    layout = row_layout(shown, info, use_groups(opts, info, shown));
    frame = frame_for(results, rows, labels, info, layout, opts, pixels);
  end
  fig = new_figure(~isempty(opts.file), pixels);
  try
    draw_plot(fig, rows, frame, info, layout, opts, pixels);
    if ~isempty(opts.file)
      fvaplot_save(fig, opts.file, pixels, opts.resolution);
    end
  catch failure
    % A hidden figure left behind would take the user's next plot.
    close(fig);
    error('fvaplot:failed', '%s', failure.message);
  end
  if nargout > 0
    h = fig;
  elseif ~isempty(opts.file)
    close(fig);
  end
end

% ------------------------------------------------------------ arguments --

function [results, args] = split_results(r, args)
  results = {r};
  if ~isempty(args) && isstruct(args{1})
    results{2} = args{1};
    args(1) = [];
  end
  if ~isempty(args) && isstruct(args{1})
    error('fvaplot:badResult', 'fvaplot overlays at most two results (a third was given).');
  end
  for i = 1:numel(results)
    check_plot_result(results{i}, i);
  end
end

function check_plot_result(r, i)
  if ~isstruct(r) || numel(r) ~= 1 || ~all(isfield(r, {'rxns', 'min', 'max'}))
    error('fvaplot:badResult', ['fvaplot needs the result of fva, a struct with rxns, min and ' ...
                                'max (argument %d is not).'], i);
  end
  k = numel(r.rxns);
  if ~iscell(r.rxns) || ~all(cellfun(@ischar, r.rxns(:))) || numel(r.min) ~= k ...
     || numel(r.max) ~= k || ~isnumeric(r.min) || ~isnumeric(r.max)
    error('fvaplot:badResult', ['Result %d: rxns must be reaction ids as text, and min and max ' ...
                                'numbers, one per id (%d ids, %d minima, %d maxima).'], ...
          i, k, numel(r.min), numel(r.max));
  end
end

function opts = plot_options(results, args, names)
  opts = struct('file', '', 'model', [], 'count', 40, 'order', 'auto', 'group', 'auto', ...
                'range', 'auto', 'names', {{}}, 'labels', 'ids', 'units', '', 'size', [], ...
                'resolution', 300);
  if mod(numel(args), 2) == 1
    args = [{'file'}, args];
  end
  known = fieldnames(opts);
  for i = 1:2:numel(args)
    if ~ischar(args{i}) || ~any(strcmpi(args{i}, known))
      given = 'given';
      if ischar(args{i})
        given = ['''' args{i} ''''];
      end
      error('fvaplot:badOption', 'Unknown option %s; the options are %s.', given, strjoin(known', ', '));
    end
    opts.(lower(args{i})) = args{i + 1};
  end
  check_options(opts, numel(results));
  opts.names = key_names(opts.names, names, results);
end

function check_options(opts, results)
  if ~ischar(opts.file)
    error('fvaplot:badOption', 'file must be a file name.');
  end
  if ~isempty(opts.file)
    fvaplot_device(opts.file);
  end
  if ~isempty(opts.model) && (~isstruct(opts.model) || numel(opts.model) ~= 1)
    error('fvaplot:badOption', 'model must be one struct, the model the results came from.');
  end
  if ~isnumeric(opts.count) || ~isscalar(opts.count) || ~(opts.count >= 1)
    error('fvaplot:badOption', 'count must be a positive number.');
  end
  if ~ischar(opts.order) || ~any(strcmpi(opts.order, {'auto', 'narrowed', 'widest', 'asked'}))
    error('fvaplot:badOption', 'order must be ''narrowed'', ''widest'' or ''asked''.');
  end
  if ~ischar(opts.labels) || ~any(strcmpi(opts.labels, {'ids', 'names'}))
    error('fvaplot:badOption', 'labels must be ''ids'' or ''names''.');
  end
  if ~ischar(opts.group) || ~any(strcmpi(opts.group, {'auto', 'subsystem', 'none'}))
    error('fvaplot:badOption', 'group must be ''subsystem'' or ''none''.');
  end
  check_range(opts.range);
  if ~iscellstr(opts.names) || ~(isempty(opts.names) || numel(opts.names) == results)
    error('fvaplot:badOption', 'names must be a cell array of %d names, one per result.', results);
  end
  if ~ischar(opts.units)
    error('fvaplot:badOption', 'units must be text, such as ''mmol gDW^{-1} h^{-1}''.');
  end
  if ~isempty(opts.size) && (~isnumeric(opts.size) || numel(opts.size) ~= 2 || any(opts.size < 50))
    error('fvaplot:badOption', 'size must be [width height] in pixels, each at least 50.');
  end
  if ~isnumeric(opts.resolution) || ~isscalar(opts.resolution) ...
     || ~(opts.resolution >= 10 && opts.resolution <= 2400)
    error('fvaplot:badOption', 'resolution must be the dots per inch of a PNG, from 10 to 2400.');
  end
end

function check_range(range)
  if ischar(range) && any(strcmpi(range, {'auto', 'all'}))
    return
  end
  if ~isnumeric(range) || numel(range) ~= 2 || ~all(isfinite(range)) || ~(range(1) < range(2))
    error('fvaplot:badOption', 'range must be ''auto'', ''all'' or [lo hi] with finite lo < hi.');
  end
end

function names = key_names(given, passed, results)
  if ~isempty(given)
    names = given;
    return
  end
  names = passed;
  if numel(results) == 1
    names = {'flux range'};
  end
  for i = 1:numel(results)
    if isempty(names{i})
      names{i} = sprintf('result %d', i);
    end
  end
  percents = cellfun(@(r) result_percent(r), results);
  if numel(results) > 1 && ~any(isnan(percents)) && numel(unique(percents)) > 1
    for i = 1:numel(results)
      names{i} = sprintf('%s (%g %%)', names{i}, percents(i));
    end
  end
end

function p = result_percent(r)
  p = NaN;
  if isfield(r, 'percent') && isnumeric(r.percent) && isscalar(r.percent)
    p = r.percent;
  end
end

% ----------------------------------------------------------------- rows --

function rows = reaction_rows(results)
  % One row per reaction of the first result, then per reaction that only
  % a later one has; one column of minima and maxima per result.
  ids = results{1}.rxns(:);
  for j = 2:numel(results)
    extra = results{j}.rxns(:);
    extra = extra(~ismember(extra, ids));
    [~, first] = unique(extra, 'first');
    ids = [ids; extra(sort(first))];
  end
  k = numel(ids);
  rows.ids = ids;
  rows.lo = nan(k, numel(results));
  rows.hi = nan(k, numel(results));
  first = 1:numel(results{1}.rxns);
  rows.lo(first, 1) = results{1}.min(:);
  rows.hi(first, 1) = results{1}.max(:);
  for j = 2:numel(results)
    [found, at] = ismember(ids, results{j}.rxns(:));
    rows.lo(found, j) = results{j}.min(at(found));
    rows.hi(found, j) = results{j}.max(at(found));
  end
end

function info = model_info(model, ids)
  % What the model tells about each row: bounds, objective, subsystem.
  k = numel(ids);
  info = struct('lb', nan(k, 1), 'ub', nan(k, 1), 'objective', false(k, 1), ...
                'subsystem', {repmat({''}, k, 1)}, 'hasSubsystems', false, 'units', '', ...
                'hasModel', ~isempty(model), 'widestBound', NaN);
  if isempty(model)
    return
  end
  model_ids = model_reaction_ids(model);
  n = numel(model_ids);
  [found, at] = ismember(ids, model_ids);
  if ~isempty(ids) && ~any(found)
    error('fvaplot:badModel', ['None of the results'' reactions is in the model (the first ' ...
                               'is %s): is it the model they came from?'], ids{1});
  end
  if isfield(model, 'lb')
    info.lb(found) = model_vector(model, 'lb', n, at(found));
  end
  if isfield(model, 'ub')
    info.ub(found) = model_vector(model, 'ub', n, at(found));
  end
  if isfield(model, 'lb') && isfield(model, 'ub')
    % The model's widest finite bound (1000 in most models) stands for
    % "no bound" when ranges are measured against their bounds.
    bounds = abs(double([model.lb(:); model.ub(:)]));
    info.widestBound = max([bounds(isfinite(bounds)); NaN]);
  end
  if isfield(model, 'c')
    info.objective(found) = model_vector(model, 'c', n, at(found)) ~= 0;
  end
  if isfield(model, 'subSystems')
    names = subsystem_names(model.subSystems, n, 'model', 'fvaplot:badModel');
    info.subsystem(found) = names(at(found));
    info.hasSubsystems = true;
  end
  if isfield(model, 'fluxUnits') && ischar(model.fluxUnits) && ~isempty(model.fluxUnits)
    info.units = model.fluxUnits;
  end
end

function ids = model_reaction_ids(model)
  if isfield(model, 'rxns')
    ids = model.rxns;
    if ischar(ids)
      ids = cellstr(ids);
    end
    if ~iscell(ids) || ~all(cellfun(@ischar, ids(:)))
      error('fvaplot:badModel', 'model.rxns must hold the reaction ids as text.');
    end
    ids = ids(:);
  elseif isfield(model, 'S')
    ids = strtrim(cellstr(num2str((1:size(model.S, 2))', 'R%d')));
  else
    error('fvaplot:badModel', 'The model needs rxns (or S) to match its reactions to the results.');
  end
end

function v = model_vector(model, name, n, at)
  v = model.(name);
  if ~isnumeric(v) || numel(v) ~= n
    error('fvaplot:badModel', 'model.%s must hold %d numbers, one per reaction; it holds %d.', ...
          name, n, numel(v));
  end
  v = double(v(at));
  v = v(:);
end

function names = subsystem_names(field, n, owner, identifier)
  % subSystems as ids per reaction: text, or a cell of texts per reaction
  % (a reaction in several subsystems), or a char matrix. owner names the
  % struct they came from in errors.
  if ischar(field)
    field = cellstr(field);
  end
  if ~iscell(field) || numel(field) ~= n
    error(identifier, '%s.subSystems must name a subsystem for each of the %d reactions.', ...
          owner, n);
  end
  names = cell(n, 1);
  for i = 1:n
    s = field{i};
    if iscell(s)
      s = strjoin(s(cellfun(@ischar, s)), '; ');
    elseif isempty(s)
      s = '';                           % [] where a reaction has none
    end
    if ~ischar(s)
      error(identifier, '%s.subSystems{%d} is not text.', owner, i);
    end
    names{i} = strtrim(s(:)');
  end
end

function info = result_subsystems(info, results, ids)
  % The results' own subSystems (one per reaction, as fva gives them from
  % the model) for the rows the model gives none.
  for j = 1:numel(results)
    r = results{j};
    if ~isfield(r, 'subSystems')
      continue
    end
    names = subsystem_names(r.subSystems, numel(r.rxns), sprintf('result %d', j), ...
                            'fvaplot:badResult');
    [found, at] = ismember(ids, r.rxns(:));
    take = found & cellfun(@isempty, info.subsystem);
    info.subsystem(take) = names(at(take));
    info.hasSubsystems = true;
  end
end

function grouped = use_groups(opts, info, shown)
  switch lower(opts.group)
    case 'none'
      grouped = false;
    case 'subsystem'
      if ~info.hasSubsystems
        error('fvaplot:badOption', ['group ''subsystem'' needs subSystems, in the result or in ' ...
                                    'the model option.']);
      end
      grouped = true;
    otherwise
      grouped = info.hasSubsystems && any(~cellfun(@isempty, info.subsystem(shown)));
  end
end

function order = chosen_order(opts, info)
  % By default the ranges the optimum narrows, where the model's bounds
  % tell how wide a range could be; else the widest.
  order = lower(opts.order);
  has_bounds = info.widestBound > 0;     % false where NaN: no bounds
  if strcmp(order, 'narrowed') && ~has_bounds
    error('fvaplot:badOption', 'order ''narrowed'' needs the model option, with lb and ub.');
  end
  if strcmp(order, 'auto')
    order = 'widest';
    if has_bounds
      order = 'narrowed';
    end
  end
end

function [shown, order] = rows_shown(rows, info, opts)
  % The rows to draw, in their order, and the order used ('narrowed'
  % becomes 'widest' when the optimum narrows no range).
  k = numel(rows.ids);
  count = min(k, floor(opts.count));
  order = opts.order;
  if strcmp(order, 'asked')
    shown = (1:count)';
    return
  end
  [width, reach] = row_widths(rows);
  ranking = [-width, -reach];
  candidates = true(k, 1);
  if strcmp(order, 'narrowed')
    score = narrowed_scores(rows, info);
    candidates = score > 0;
    ranking = [-score, ranking];
    if ~any(candidates)
      order = 'widest';
      candidates(:) = true;
    end
  end
  [~, ranked] = sortrows(ranking);       % stable: ties keep r's order
  chosen = ranked(candidates(ranked));
  keep = false(k, 1);
  keep(chosen(1:min(count, end))) = true;
  % The objective is always shown, in the place of the last others.
  missing = find(info.objective & ~keep);
  missing = missing(1:min(end, count));
  others = ranked(keep(ranked) & ~info.objective(ranked));
  excess = max(0, nnz(keep) + numel(missing) - count);
  keep(others(end - min(numel(others), excess) + 1:end)) = false;
  keep(missing) = true;
  shown = ranked(keep(ranked));
end

function score = narrowed_scores(rows, info)
  % How much the optimum narrows each row's range within its bounds,
  % weighted by how far the range reaches from zero: the main routes of
  % flux before trace fluxes as narrow. The bounds count on the side of
  % zero where the range lies (a direction is the network's doing more
  % than the optimum's), and a range that still runs to within 1 % of
  % the model's widest bound, or that has no bounds, is not narrowed
  % (score 0).
  cap = info.widestBound;
  score = zeros(numel(rows.ids), 1);
  for j = 1:size(rows.lo, 2)
    a = rows.lo(:, j);
    b = rows.hi(:, j);
    a(abs(a) < 1e-9 * cap) = 0;          % solver dust at zero
    b(abs(b) < 1e-9 * cap) = 0;
    low = max(info.lb, -cap);
    high = min(info.ub, cap);
    low(a >= 0) = max(low(a >= 0), 0);
    high(b <= 0) = min(high(b <= 0), 0);
    narrowed = (1 - (b - a) ./ (high - low)) .* max(abs(a), abs(b));
    free = a <= -0.99 * cap | b >= 0.99 * cap | ~(high > low);
    narrowed(free | isnan(narrowed)) = 0;
    score = max(score, narrowed);
  end
end

function [width, reach] = row_widths(rows)
  % Each row's widest range (-1 when none was found), 0 when it is a
  % rounding error, and how far from zero its ends reach: at 100 % of the
  % optimum most ranges are zero wide, and the large fluxes come first.
  ends = abs([rows.lo, rows.hi]);
  ends(isnan(ends)) = 0;
  reach = max(ends, [], 2);
  width = max(rows.hi - rows.lo, [], 2);
  width(width < 1e-9 * max(1, reach)) = 0;
  width(isnan(width)) = -1;
end

function layout = row_layout(shown, info, grouped)
  % Where each shown row goes (y = 1, 2, ... from the top), and the group
  % headings between them.
  layout = struct('shown', shown, 'y', (1:numel(shown))', 'headings', {{}}, 'headingY', []);
  if ~grouped || isempty(shown)
    layout.rows = numel(shown);
    return
  end
  names = info.subsystem(shown);
  names(cellfun(@isempty, names)) = {'(no subsystem)'};
  groups = unique(names, 'stable');
  [~, which] = ismember(names, groups);
  [which, order] = sort(which);
  layout.shown = shown(order);
  layout.y = (1:numel(shown))' + which;
  layout.headings = groups(:);
  layout.headingY = layout.y([true; diff(which) > 0]) - 1;
  layout.rows = numel(shown) + numel(groups);
end

function pixels = image_size(opts, rows, results)
  % The figure's size at 100 pixels per inch: by default 6.5 inches wide,
  % the width of the text on a printed page, and high enough for the rows.
  if isempty(opts.size)
    pitch = 17 + 6 * (results > 1);     % pixels per row
    pixels = [650, max(250, 125 + pitch * rows)];
  else
    pixels = round(opts.size(:)');
  end
end

% ------------------------------------------------------------- drawing --

function fig = new_figure(unseen, pixels)
  if exist('OCTAVE_VERSION', 'builtin') && isempty(getenv('DISPLAY'))
    % No display: only gnuplot can draw. Keep the user's default toolkit.
    previous = graphics_toolkit();
    quiet = warning('off', 'Octave:gnuplot-graphics');
    graphics_toolkit('gnuplot');
    fig = figure('Visible', 'off');
    graphics_toolkit(previous);
    warning(quiet);
  elseif unseen
    fig = figure('Visible', 'off');
  else
    fig = figure();
  end
  % The size the layout is drawn for, on screen too. A font named:
  % gnuplot's SVG of an unnamed bold font has none.
  set(fig, 'Units', 'pixels');
  place = get(fig, 'Position');
  set(fig, 'Position', [place(1:2), pixels], 'Color', 'w', ...
      'DefaultTextFontName', 'Helvetica', 'DefaultAxesFontName', 'Helvetica');
end

function frame = frame_for(results, rows, labels, info, layout, opts, pixels)
  % The place of every part of the figure, with the texts that decide it.
  shown = layout.shown;
  key = key_entries(rows.lo(shown, :), info, layout, opts.names);
  header = heading(results, rows, layout, opts);
  header.units = sprintf('flux (%s)', flux_units(opts, info));
  if ~isempty(labels)
    labels = labels(shown);
  end
  frame = fvaplot_frame(pixels, header, rows.ids(shown), labels, layout.rows, key.names);
  frame.key = key;
end

function draw_plot(fig, rows, frame, info, layout, opts, pixels)
  shown = layout.shown;
  lo = rows.lo(shown, :);
  hi = rows.hi(shown, :);
  limits = axis_limits(lo, hi, info.lb(shown), info.ub(shown), opts.range);
  clipped = clipped_ends(lo, hi, limits);
  width = frame.position(3) * pixels(1);
  xlim = with_margins(limits, lo, hi, clipped, frame.notePoints, width);
  pixel = (xlim(2) - xlim(1)) / width;   % flux per pixel
  ax = axes('Parent', fig, 'Position', frame.position, 'FontSize', frame.labelPoints);
  hold(ax, 'on');
  set(ax, 'XLim', xlim, 'YLim', [0.4, max(layout.rows, 1) + 0.6], 'YDir', 'reverse');
  draw_background(ax, info, layout, limits, xlim);
  draw_ranges(ax, lo, hi, layout.y, limits, pixel, frame.notePoints);
  write_row_notes(ax, lo, hi, clipped, layout.y, info.objective(shown), limits, pixel, ...
                  frame.notePoints);
  draw_headings(ax, layout, xlim, width, frame.labelPoints);
  label_axes(ax, layout, frame.labels, limits, xlim);
  notes = axes('Parent', fig, 'Position', [0 0 1 1], 'Visible', 'off', 'XLim', [0 1], ...
               'YLim', [0 1]);
  hold(notes, 'on');
  write_heading(notes, frame);
  text(frame.unitsX, frame.unitsY, frame.units, ...
       'Parent', notes, 'FontSize', frame.unitsPoints, 'HorizontalAlignment', 'center', ...
       'VerticalAlignment', 'middle');
  draw_key(notes, frame.key, frame, pixels);
end

function limits = axis_limits(lo, hi, lb, ub, range)
  % The flux interval the axis shows (without the clip margins).
  if isnumeric(range)
    limits = double(range(:)');
    return
  end
  ends = [lo(:); hi(:)];
  ends = ends(isfinite(ends));
  if isempty(ends)
    ends = [lb(isfinite(lb)); ub(isfinite(ub))];   % nothing solved: the bounds
  end
  if strcmpi(range, 'auto')
    ends = ends(abs(ends) <= typical_reach(lo, hi));
  end
  ends = [ends; 0];                     % zero stays in sight: the direction of a flux
  limits = [min(ends), max(ends)];
  pad = 0.04 * (limits(2) - limits(1));
  if pad == 0
    pad = 1;
  end
  limits = limits + [-pad, pad];
end

function reach = typical_reach(lo, hi)
  % How far from zero the ranges reach, unless a few (at most a sixth,
  % and at least one fewer than all) reach more than three times as far
  % as every other: then how far the others reach.
  ends = [lo, hi];
  ends(~isfinite(ends)) = NaN;
  extent = sort(max(abs(ends), [], 2), 'descend');
  extent = extent(~isnan(extent));
  reach = Inf;
  few = min(max(2, floor(numel(extent) / 6)), numel(extent) - 1);
  if few < 1
    return
  end
  ratio = extent(1:few) ./ extent(2:few + 1);
  ratio(extent(2:few + 1) == 0) = 0;
  [best, at] = max(ratio);
  if best > 3
    reach = extent(at + 1);
  end
end

function clipped = clipped_ends(lo, hi, limits)
  % The true ends of each row's ranges where the axis clips them, as the
  % words written in the margin on that side ('' where none is clipped).
  k = size(lo, 1);
  clipped = struct('left', {repmat({''}, k, 1)}, 'right', {repmat({''}, k, 1)});
  for i = 1:k
    a = lo(i, :);
    b = hi(i, :);
    solved = ~isnan(a) & ~isnan(b);
    clipped.left{i} = joined_numbers(a(a < limits(1) & ~(solved & b < limits(1))));
    clipped.right{i} = joined_numbers(b(b > limits(2) & ~(solved & a > limits(2))));
  end
end

function xlim = with_margins(limits, lo, hi, clipped, points, width)
  % A margin past each end of the axis that a range runs past (clipped,
  % unbounded or wholly beyond), to draw the break or the arrow and the
  % true end in: 30 pixels, or room for the widest end written there.
  ends = [lo(:); hi(:)];
  sides = [any(ends < limits(1)), any(ends > limits(2))];   % false where NaN
  room = [max([0; plot_text_width(clipped.left(:), points)]), ...
          max([0; plot_text_width(clipped.right(:), points)])];
  margins = sides .* max(30, note_offset() + room + 4);
  margin = margins * (limits(2) - limits(1)) / max(width - sum(margins), 1);
  xlim = limits + margin .* [-1, 1];
end

function pixels = note_offset()
  % How far from the axis end the true end of a clipped range is written.
  pixels = 18;
end

function [centre, half] = bar_rows(y, results)
  % Where the bar of each result goes in its row: side by side, first on top.
  half = 0.18;
  step = 0;
  if results > 1
    half = 0.24 / results;
    step = 2.2 * half;
  end
  centre = repmat(y(:), 1, results) + repmat(((1:results) - (results + 1) / 2) * step, numel(y), 1);
end

function draw_background(ax, info, layout, limits, xlim)
  % The objective's band and the reactions' own bounds, behind the ranges.
  y = layout.y;
  objective = info.objective(layout.shown);
  draw_bars(ax, repmat(xlim(1), sum(objective), 1), repmat(xlim(2), sum(objective), 1), ...
            y(objective), 0.5, objective_colour());
  lb = info.lb(layout.shown);
  ub = info.ub(layout.shown);
  has = lb <= ub & lb <= limits(2) & ub >= limits(1);   % false where NaN: no bounds
  draw_bars(ax, max(lb(has), limits(1)), min(ub(has), limits(2)), y(has), 0.34, bounds_colour());
  draw_margins(ax, limits, xlim, layout);
end

function draw_margins(ax, limits, xlim, layout)
  % Clip margins: a pale zone past the axis end, behind a dotted line.
  top = 0.4;
  bottom = max(layout.rows, 1) + 0.6;
  zones = [xlim(1), limits(1); limits(2), xlim(2)];
  for i = find(zones(:, 2) > zones(:, 1))'
    patch('Parent', ax, 'XData', zones(i, [1 2 2 1])', 'YData', [top top bottom bottom]', ...
          'FaceColor', margin_colour(), 'EdgeColor', 'none');
    edge = limits(3 - i);
    line([edge edge], [top bottom], 'Parent', ax, 'Color', [0.55 0.55 0.55], 'LineStyle', ':');
  end
end

function draw_ranges(ax, lo, hi, y, limits, pixel, points)
  % One bar per result and row, with its marks.
  [centre, half] = bar_rows(y, size(lo, 2));
  for j = 1:size(lo, 2)
    colour = result_colour(j);
    row = centre(:, j);
    % A flux that cannot vary, or by less than three pixels, is a diamond
    % (a bar that thin does not show).
    middle = (lo(:, j) + hi(:, j)) / 2;
    fixed = hi(:, j) - lo(:, j) < 3 * pixel & middle >= limits(1) & middle <= limits(2);
    plot_marks(ax, middle(fixed), row(fixed), 'd', colour, 6);
    drawn = hi(:, j) >= limits(1) & lo(:, j) <= limits(2) & ~fixed;   % false where NaN
    draw_bars(ax, max(lo(drawn, j), limits(1)), min(hi(drawn, j), limits(2)), row(drawn), ...
              half, colour);
    mark_ends(ax, lo(:, j), hi(:, j), row, half, colour, limits, pixel);
  end
  % Where no result has a range, one note in the middle of the row, else
  % one in the place of each bar that is missing.
  missing = isnan(lo) | isnan(hi);
  none = all(missing, 2);
  centre(none, :) = repmat(y(none), 1, size(lo, 2));
  missing(none, 2:end) = false;
  for i = find(missing)'
    text(mean(limits), centre(i), 'no result', 'Parent', ax, 'FontSize', points, ...
         'HorizontalAlignment', 'center', 'Interpreter', 'none', 'BackgroundColor', 'w');
  end
end

function mark_ends(ax, lo, hi, row, half, colour, limits, pixel)
  % Past the axis, in the margin, a clipped end breaks and goes on, an
  % unbounded one goes on to an arrow.
  past = {lo < limits(1), hi > limits(2)};
  unbounded = {lo == -Inf, hi == Inf};
  arrows = '<>';
  for side = 1:2
    edge = limits(side);
    outward = (2 * side - 3) * pixel;   % one pixel away from the axis
    stub = sort(edge + [0 12] * outward);
    gap = sort(edge + [4 7] * outward);
    clipped = past{side} & ~unbounded{side};
    draw_bars(ax, repmat(stub(1), sum(past{side}), 1), repmat(stub(2), sum(past{side}), 1), ...
              row(past{side}), half, colour);
    draw_bars(ax, repmat(gap(1), sum(clipped), 1), repmat(gap(2), sum(clipped), 1), ...
              row(clipped), 1.3 * half, margin_colour());
    plot_marks(ax, repmat(edge + 13 * outward, sum(unbounded{side}), 1), row(unbounded{side}), ...
               arrows(side), colour, 5);
  end
end

function write_row_notes(ax, lo, hi, clipped, y, objective, limits, pixel, points)
  % Beside each row, in figures, what the axis does not show: the true
  % end of a clipped range in the margin, a range wholly past the axis
  % inside it beside its end, and the objective's range, too thin to read
  % at most scales. Results in one row share one note.
  offset = note_offset() * pixel;
  for i = 1:numel(y)
    a = lo(i, :);
    b = hi(i, :);
    solved = ~isnan(a) & ~isnan(b);
    beyond = {solved & b < limits(1), solved & a > limits(2)};
    note(ax, limits(1) - offset, y(i), clipped.left{i}, 'right', points);
    note(ax, limits(2) + offset, y(i), clipped.right{i}, 'left', points);
    note(ax, limits(1) + 4 * pixel, y(i), joined_ranges(a(beyond{1}), b(beyond{1})), 'left', ...
         points);
    note(ax, limits(2) - 4 * pixel, y(i), joined_ranges(a(beyond{2}), b(beyond{2})), 'right', ...
         points);
    if objective(i) && any(solved) && ~any(beyond{1} | beyond{2})
      words = joined_ranges(a(solved), b(solved));
      ends = min(max([a(solved), b(solved)], limits(1)), limits(2));
      % Beside the bar on the side with room for the words, else on the
      % side with more room, kept inside the axis.
      wide = (6 + plot_text_width(words, points)) * pixel;
      room = [min(ends) - limits(1), limits(2) - max(ends)];
      if room(2) >= wide || (room(1) < wide && room(2) >= room(1))
        note(ax, min(max(ends) + 6 * pixel, limits(2) - wide), y(i), words, 'left', points);
      else
        note(ax, max(min(ends) - 6 * pixel, limits(1) + wide), y(i), words, 'right', points);
      end
    end
  end
end

function words = joined_ranges(lo, hi)
  ranges = arrayfun(@range_words, lo, hi, 'UniformOutput', false);
  words = strjoin(unique(ranges, 'stable'), ' / ');
end

function note(ax, x, y, words, align, points)
  if ~isempty(words)
    text(x, y, words, 'Parent', ax, 'FontSize', points, 'HorizontalAlignment', align, ...
         'Interpreter', 'none');
  end
end

function words = range_words(lo, hi)
  words = short_number(lo);
  if ~strcmp(short_number(hi), words)
    words = sprintf('%s to %s', words, short_number(hi));
  end
end

function words = joined_numbers(values)
  words = strjoin(unique(arrayfun(@short_number, values, 'UniformOutput', false), 'stable'), ' / ');
end

function draw_headings(ax, layout, xlim, width, points)
  % Each group's name, shortened to the width of the plot.
  for i = 1:numel(layout.headings)
    y = layout.headingY(i);
    name = plot_cut_text(layout.headings{i}, width - 12, points, true);
    if i > 1
      line(xlim, [y y] - 0.5, 'Parent', ax, 'Color', [0.6 0.6 0.6]);
    end
    text(xlim(1) + 5 / width * (xlim(2) - xlim(1)), y + 0.1, name, 'Parent', ax, ...
         'FontSize', points, 'FontWeight', 'bold', 'HorizontalAlignment', 'left', ...
         'Interpreter', 'none');
  end
end

function h = draw_bars(ax, left, right, y, half, colour)
  % One patch of rectangles; none (and no handle) when there are none.
  h = [];
  if isempty(y)
    return
  end
  left = left(:)';
  right = right(:)';
  y = y(:)';
  h = patch('Parent', ax, 'XData', [left; right; right; left], ...
            'YData', [y - half; y - half; y + half; y + half], ...
            'FaceColor', colour, 'EdgeColor', 'none');
end

function plot_marks(ax, x, y, marker, colour, size)
  if ~isempty(x)
    plot(ax, x, y, 'LineStyle', 'none', 'Marker', marker, 'MarkerSize', size, ...
         'MarkerEdgeColor', colour, 'MarkerFaceColor', colour);
  end
end

function words = short_number(value)
  words = sprintf('%.3g', value);
  if abs(value) >= 1000 && value == round(value)
    words = sprintf('%d', value);
  end
end

function colour = result_colour(j)
  colours = [0.16 0.40 0.70; 0.90 0.45 0.10; 0.30 0.60 0.30];
  colour = colours(1 + mod(j - 1, 3), :);
end

function colour = bounds_colour()
  colour = [0.91 0.91 0.91];
end

function colour = objective_colour()
  colour = [1.00 0.93 0.62];
end

function colour = margin_colour()
  colour = [0.965 0.965 0.965];
end

% --------------------------------------------------------------- labels --

function label_axes(ax, layout, names, limits, xlim)
  labels = repmat({''}, max(layout.rows, 1), 1);
  labels(layout.y) = names;
  set(ax, 'YTick', 1:numel(labels), 'YTickLabel', plain_labels(ax, labels), ...
      'XGrid', 'on', 'Box', 'on', 'TickDir', 'out', 'TickLength', [0.004 0.004], ...
      'GridColor', [0.75 0.75 0.75], ...
      'GridLineStyle', ':');
  set(ax, 'XTick', ticks_within(ax, limits, xlim));
  if isprop(ax, 'TickLabelInterpreter')
    set(ax, 'TickLabelInterpreter', 'none');   % ids hold underscores
  end
  if limits(1) < 0 && limits(2) > 0
    line([0 0], get(ax, 'YLim'), 'Parent', ax, 'Color', [0.35 0.35 0.35]);
  end
  if isempty(layout.shown)
    set(ax, 'YTick', []);
    text(mean(limits), 1, 'no reactions to show', 'Parent', ax, ...
         'HorizontalAlignment', 'center', 'Interpreter', 'none');
  end
end

function units = flux_units(opts, info)
  units = opts.units;
  if isempty(units)
    units = info.units;
  end
  if isempty(units)
    units = 'mmol gDW^{-1} h^{-1}';
  end
end

function ticks = ticks_within(ax, limits, xlim)
  % The ticks that the axis would take for limits alone, without margins.
  set(ax, 'XLim', limits);
  ticks = get(ax, 'XTick');
  set(ax, 'XLim', xlim);
  ticks = ticks(ticks >= limits(1) & ticks <= limits(2));
end

function header = heading(results, rows, layout, opts)
  % The title, and under it which reactions are shown and the status of
  % each result that did not end well.
  header.title = 'Flux ranges';
  percents = cellfun(@(r) result_percent(r), results);
  if ~any(isnan(percents)) && all(percents == percents(1))
    header.title = sprintf('Flux ranges at %g %% of the optimum', percents(1));
  end
  k = numel(layout.shown);
  n = numel(rows.ids);
  switch opts.order
    case 'narrowed'
      chosen = 'those the optimum narrows most within their bounds';
      everything = 'the most narrowed first';
    case 'widest'
      chosen = 'the widest ranges';
      everything = 'widest first';
    otherwise
      chosen = 'the first in the result';
      everything = 'in the order of the result';
  end
  if n == 0
    header.lines = {};
  elseif k == n
    header.lines = {sprintf('all %d reactions, %s', n, everything)};
  else
    header.lines = {sprintf('%d of %d reactions: %s', k, n, chosen)};
  end
  header.status = status_lines(results, opts.names);
end

function lines = status_lines(results, names)
  % What went wrong in each result that did not end well.
  lines = {};
  for i = 1:numel(results)
    r = results{i};
    if isfield(r, 'status') && isstruct(r.status) && isfield(r.status, 'code') ...
       && r.status.code ~= 0 && isfield(r.status, 'message')
      lines{end + 1} = r.status.message;               %#ok<AGROW>
      if numel(results) > 1
        lines{end} = sprintf('%s: %s', names{i}, lines{end});
      end
    end
  end
end

function write_heading(notes, frame)
  % The title across the figure (a title over the axes runs off the
  % figure beside long reaction ids), the lines under it.
  text(0.5, frame.titleY, frame.title, 'Parent', notes, 'HorizontalAlignment', 'center', ...
       'VerticalAlignment', 'middle', 'FontSize', frame.titlePoints, 'FontWeight', 'bold', ...
       'Interpreter', 'none');
  for i = 1:numel(frame.lines)
    colour = [0 0 0];
    if frame.isStatus(i)
      colour = [0.65 0 0];
    end
    text(0.5, frame.linesY(i), frame.lines{i}, 'Parent', notes, ...
         'HorizontalAlignment', 'center', 'VerticalAlignment', 'middle', ...
         'FontSize', frame.linePoints, 'Color', colour, 'Interpreter', 'none');
  end
end

function key = key_entries(lo, info, layout, names)
  % What the key explains: each result's colour when there are several,
  % the bounds and the objective when they are drawn.
  key = struct('names', {{}}, 'colours', zeros(0, 3));
  if size(lo, 2) > 1
    for j = 1:size(lo, 2)
      key.names{end + 1} = names{j};
      key.colours(end + 1, :) = result_colour(j);
    end
  end
  if any(~isnan(info.lb(layout.shown)) | ~isnan(info.ub(layout.shown)))
    key.names{end + 1} = 'flux bounds';
    key.colours(end + 1, :) = bounds_colour();
  end
  if any(info.objective(layout.shown))
    key.names{end + 1} = 'objective';
    key.colours(end + 1, :) = objective_colour();
  end
end

function draw_key(notes, key, frame, pixels)
  % One line of swatches and names, centred under the plot.
  for i = 1:numel(key.names)
    x = frame.keyX(i);
    draw_bars(notes, x / pixels(1), (x + 18) / pixels(1), frame.keyY, 4 / pixels(2), ...
              key.colours(i, :));
    text((x + 18 + 5) / pixels(1), frame.keyY, key.names{i}, 'Parent', notes, ...
         'FontSize', frame.keyPoints, 'HorizontalAlignment', 'left', ...
         'VerticalAlignment', 'middle', 'Interpreter', 'none');
  end
end

function labels = plain_labels(ax, labels)
  % gnuplot reads _ ^ { } @ & ~ in labels as markup whatever the
  % interpreter; a doubled backslash makes them plain.
  fig = ancestor(ax, 'figure');
  if exist('OCTAVE_VERSION', 'builtin') && strcmp(get(fig, '__graphics_toolkit__'), 'gnuplot')
    labels = regexprep(labels, '([_^{}@&~])', '\\\\$1');
  end
end
