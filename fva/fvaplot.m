function h = fvaplot(r, varargin)
%FVAPLOT  Flux ranges of FVA results as horizontal bars.
%
%   FVAPLOT(r) draws one bar per reaction of r (the result of FVA), from
%   its smallest to its largest flux, the widest range at the top. At most
%   40 reactions are shown, the 40 widest (and the objective, given the
%   model).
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
%     'count'   how many reactions to show at most (default 40)
%     'order'   'widest' (default): the widest ranges, widest first
%               (ranges of one width, such as fixed fluxes, by how far
%               from zero they reach); 'asked': the first reactions of r,
%               in the order of r.rxns
%     'group'   'subsystem': the reactions shown are grouped by the
%               model's subSystems under a heading each, a group where its
%               first reaction would be, each group in the order above;
%               'none': no groups. Default: grouped when the model names
%               a subsystem for any reaction shown.
%     'range'   [lo hi]: the flux axis runs from lo to hi; 'all': it
%               holds every finite end; 'auto' (default): as 'all',
%               except that when a few ranges reach more than three times
%               as far from zero as all the others, the axis holds the
%               others and the few are clipped.
%     'names'   {name1, name2}: the results' names in the key (default
%               the names of the variables passed, else 'result 1', ...)
%     'units'   the flux unit on the axis, in TeX markup (default the
%               model's fluxUnits, else mmol gDW^{-1} h^{-1})
%     'size'    [width height] of the image in pixels (points in a PDF or
%               SVG); default 800 wide and 150 high plus 20 per row (26
%               with two results), at least 300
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
  shown = rows_shown(rows, info, opts);
  grouped = use_groups(opts, info, shown);
  layout = row_layout(shown, info, grouped);
  [width, height] = image_size(opts, layout.rows, numel(results));
  fig = new_figure(~isempty(opts.file), [width, height]);
  try
    draw_plot(fig, results, rows, info, layout, opts, [width, height]);
    if ~isempty(opts.file)
      save_figure(fig, opts.file, width, height);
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
  opts = struct('file', '', 'model', [], 'count', 40, 'order', 'widest', 'group', 'auto', ...
                'range', 'auto', 'names', {{}}, 'units', '', 'size', []);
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
    image_device(opts.file);
  end
  if ~isempty(opts.model) && (~isstruct(opts.model) || numel(opts.model) ~= 1)
    error('fvaplot:badOption', 'model must be one struct, the model the results came from.');
  end
  if ~isnumeric(opts.count) || ~isscalar(opts.count) || ~(opts.count >= 1)
    error('fvaplot:badOption', 'count must be a positive number.');
  end
  if ~ischar(opts.order) || ~any(strcmpi(opts.order, {'widest', 'asked'}))
    error('fvaplot:badOption', 'order must be ''widest'' or ''asked''.');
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
  if numel(results) > 1 && ~all(isnan(percents)) && numel(unique(percents)) > 1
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
                'hasModel', ~isempty(model));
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
  if isfield(model, 'c')
    info.objective(found) = model_vector(model, 'c', n, at(found)) ~= 0;
  end
  if isfield(model, 'subSystems')
    names = subsystem_names(model.subSystems, n);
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

function names = subsystem_names(field, n)
  % subSystems as ids per reaction: text, or a cell of texts per reaction
  % (a reaction in several subsystems), or a char matrix.
  if ischar(field)
    field = cellstr(field);
  end
  if ~iscell(field) || numel(field) ~= n
    error('fvaplot:badModel', 'model.subSystems must name a subsystem for each of the %d reactions.', n);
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
      error('fvaplot:badModel', 'model.subSystems{%d} is not text.', i);
    end
    names{i} = strtrim(s(:)');
  end
end

function grouped = use_groups(opts, info, shown)
  switch lower(opts.group)
    case 'none'
      grouped = false;
    case 'subsystem'
      if ~info.hasSubsystems
        error('fvaplot:badOption', 'group ''subsystem'' needs the model option with model.subSystems.');
      end
      grouped = true;
    otherwise
      grouped = info.hasSubsystems && any(~cellfun(@isempty, info.subsystem(shown)));
  end
end

function shown = rows_shown(rows, info, opts)
  k = numel(rows.ids);
  count = min(k, floor(opts.count));
  if strcmpi(opts.order, 'asked')
    shown = (1:count)';
    return
  end
  [width, reach] = row_widths(rows);
  [~, order] = sortrows([-width, -reach]);   % stable: ties keep r's order
  keep = false(k, 1);
  keep(order(1:count)) = true;
  % The objective is always shown, in the place of the narrowest others.
  missing = find(info.objective & ~keep);
  missing = missing(1:min(end, count));
  others = order(keep(order) & ~info.objective(order));
  keep(others(end - min(numel(others), numel(missing)) + 1:end)) = false;
  keep(missing) = true;
  shown = order(keep(order));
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

function [width, height] = image_size(opts, rows, results)
  if isempty(opts.size)
    width = 800;
    pitch = 20 + 6 * (results > 1);     % pixels per row
    height = max(300, 150 + pitch * rows);
  else
    width = round(opts.size(1));
    height = round(opts.size(2));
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

function draw_plot(fig, results, rows, info, layout, opts, pixels)
  shown = layout.shown;
  lo = rows.lo(shown, :);
  hi = rows.hi(shown, :);
  status = status_lines(results, opts.names);
  key = key_entries(lo, info, layout, opts.names);
  position = plot_position(rows.ids(shown), status, key, pixels);
  limits = axis_limits(lo, hi, info.lb(shown), info.ub(shown), opts.range);
  xlim = with_margins(limits, lo, hi, position(3) * pixels(1));
  pixel = (xlim(2) - xlim(1)) / (position(3) * pixels(1));   % flux per pixel
  ax = axes('Parent', fig, 'Position', position);
  hold(ax, 'on');
  set(ax, 'XLim', xlim, 'YLim', [0.4, max(layout.rows, 1) + 0.6], 'YDir', 'reverse');
  draw_background(ax, info, layout, limits, xlim);
  draw_ranges(ax, lo, hi, layout.y, limits, pixel);
  write_row_notes(ax, lo, hi, layout.y, info.objective(shown), limits, pixel);
  draw_headings(ax, layout, xlim, floor(position(3) * pixels(1) / 8.5));
  label_axes(ax, layout, rows.ids, limits, xlim, flux_units(opts, info));
  notes = axes('Parent', fig, 'Position', [0 0 1 1], 'Visible', 'off', 'XLim', [0 1], ...
               'YLim', [0 1]);
  hold(notes, 'on');
  write_heading(notes, heading(results, rows, layout), status, pixels);
  draw_key(notes, key, pixels);
end

function position = plot_position(labels, status, key, pixels)
  % The plot's place in the figure, in pixels from the edges: room for the
  % reaction ids on the left (a toolkit's own fit differs between formats),
  % the title and status lines above, the flux axis and the key below.
  chars = max([0; cellfun(@numel, labels(:))]);
  left = min(20 + 11.5 * chars, 0.45 * pixels(1));
  right = 24;
  top = 40 + 16 * numel(status);
  bottom = 68 + 30 * ~isempty(key.names);
  position = [left, bottom, pixels(1) - left - right, pixels(2) - top - bottom] ./ pixels([1 2 1 2]);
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

function xlim = with_margins(limits, lo, hi, width)
  % A margin of 60 pixels past each end of the axis that a range is
  % clipped at (or that an unbounded one runs to), to draw the break or
  % the arrow and the true end in.
  ends = [lo(:); hi(:)];
  ends = ends(~isnan(ends));
  sides = [any(ends < limits(1)), any(ends > limits(2))];
  margin = 60 * (limits(2) - limits(1)) / max(width - 60 * sum(sides), 1);
  xlim = limits + margin * [-sides(1), sides(2)];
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

function draw_ranges(ax, lo, hi, y, limits, pixel)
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
    for i = find(isnan(lo(:, j)) | isnan(hi(:, j)))'
      text(mean(limits), row(i), 'no result', 'Parent', ax, 'FontSize', 8, ...
           'HorizontalAlignment', 'center', 'Interpreter', 'none', 'BackgroundColor', 'w');
    end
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

function write_row_notes(ax, lo, hi, y, objective, limits, pixel)
  % Beside each row, in figures, what the axis does not show: the true
  % end of a clipped range in the margin, a range wholly past the axis
  % inside it beside its end, and the objective's range, too thin to read
  % at most scales. Results in one row share one note.
  span = limits(2) - limits(1);
  for i = 1:numel(y)
    a = lo(i, :);
    b = hi(i, :);
    solved = ~isnan(a) & ~isnan(b);
    beyond = {solved & b < limits(1), solved & a > limits(2)};
    ends = {a < limits(1) & ~beyond{1}, b > limits(2) & ~beyond{2}};
    note(ax, limits(1) - 20 * pixel, y(i), joined_numbers(a(ends{1})), 'right');
    note(ax, limits(2) + 20 * pixel, y(i), joined_numbers(b(ends{2})), 'left');
    note(ax, limits(1) + 4 * pixel, y(i), joined_ranges(a(beyond{1}), b(beyond{1})), 'left');
    note(ax, limits(2) - 4 * pixel, y(i), joined_ranges(a(beyond{2}), b(beyond{2})), 'right');
    if objective(i) && any(solved) && ~any(beyond{1} | beyond{2})
      words = joined_ranges(a(solved), b(solved));
      ends = min(max([a(solved), b(solved)], limits(1)), limits(2));
      if max(ends) < limits(1) + 0.6 * span
        note(ax, max(ends) + 6 * pixel, y(i), words, 'left');
      else
        note(ax, min(ends) - 6 * pixel, y(i), words, 'right');
      end
    end
  end
end

function words = joined_ranges(lo, hi)
  ranges = arrayfun(@range_words, lo, hi, 'UniformOutput', false);
  words = strjoin(unique(ranges, 'stable'), ' / ');
end

function note(ax, x, y, words, align)
  if ~isempty(words)
    text(x, y, words, 'Parent', ax, 'FontSize', 8, 'HorizontalAlignment', align, ...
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

function draw_headings(ax, layout, xlim, room)
  % Each group's name, shortened to the room (in characters) there is.
  for i = 1:numel(layout.headings)
    y = layout.headingY(i);
    name = layout.headings{i};
    if numel(name) > room
      name = [name(1:max(room - 3, 1)), '...'];
    end
    if i > 1
      line(xlim, [y y] - 0.5, 'Parent', ax, 'Color', [0.6 0.6 0.6]);
    end
    text(xlim(1) + 0.008 * (xlim(2) - xlim(1)), y + 0.1, name, 'Parent', ax, ...
         'FontSize', 9, 'FontWeight', 'bold', 'HorizontalAlignment', 'left', 'Interpreter', 'none');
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

function label_axes(ax, layout, ids, limits, xlim, units)
  labels = repmat({''}, max(layout.rows, 1), 1);
  labels(layout.y) = ids(layout.shown);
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
  xlabel(ax, sprintf('flux (%s)', units));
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

function words = heading(results, rows, layout)
  k = numel(layout.shown);
  words = sprintf('Flux ranges: %d of %d reactions', k, numel(rows.ids));
  percents = cellfun(@(r) result_percent(r), results);
  if ~any(isnan(percents)) && all(percents == percents(1))
    words = sprintf('%s, at %g %% of the optimum', words, percents(1));
  end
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

function write_heading(notes, words, status, pixels)
  % The title across the figure (a title over the axes runs off the
  % figure beside long reaction ids), the status lines under it.
  text(0.5, 1 - 18 / pixels(2), words, 'Parent', notes, 'HorizontalAlignment', 'center', ...
       'FontSize', 11, 'FontWeight', 'bold', 'Interpreter', 'none');
  for i = 1:numel(status)
    text(0.5, 1 - (22 + 16 * i) / pixels(2), status{i}, 'Parent', notes, ...
         'HorizontalAlignment', 'center', 'FontSize', 9, 'Color', [0.65 0 0], ...
         'Interpreter', 'none');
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

function draw_key(notes, key, pixels)
  % One line of swatches and names, centred under the plot.
  if isempty(key.names)
    return
  end
  swatch = 22;
  widths = swatch + 6 + 8 * cellfun(@numel, key.names) + 24;
  x = (pixels(1) - sum(widths)) / 2;
  y = 15 / pixels(2);
  for i = 1:numel(key.names)
    draw_bars(notes, x / pixels(1), (x + swatch) / pixels(1), y, 5 / pixels(2), key.colours(i, :));
    text((x + swatch + 6) / pixels(1), y, key.names{i}, 'Parent', notes, 'FontSize', 9, ...
         'HorizontalAlignment', 'left', 'Interpreter', 'none');
    x = x + widths(i);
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

% --------------------------------------------------------------- saving --

function device = image_device(file)
  [~, ~, ext] = fileparts(file);
  formats = {'.png', '-dpng'; '.pdf', '-dpdf'; '.svg', '-dsvg'};
  at = find(strcmpi(ext, formats(:, 1)));
  if isempty(at)
    error('fvaplot:badOption', 'file must end in .png, .pdf or .svg (the format); ''%s'' does not.', ...
          file);
  end
  device = formats{at, 2};
end

function save_figure(fig, file, width, height)
  device = image_device(file);
  if exist('OCTAVE_VERSION', 'builtin') && strcmp(device, '-dsvg')
    svg_fonts(fig);
  end
  if exist('OCTAVE_VERSION', 'builtin')
    % Octave takes pixels (points in a PDF); through the paper size
    % gnuplot rounds to points.
    print(fig, file, device, sprintf('-S%d,%d', width, height));
  else
    set(fig, 'PaperUnits', 'inches', 'PaperPosition', [0 0 width height] / 100, ...
        'PaperSize', [width height] / 100);
    print(fig, file, device, '-r100');
  end
end

function svg_fonts(fig)
  % gnuplot's SVG fonts come out 1.85 times the size they have in the PNG
  % (which is 1.33 times their size in points): shrink them to match. Its
  % bold font has no family, which viewers show as serif: plain instead.
  for h = findall(fig, '-property', 'FontSize')'
    set(h, 'FontSize', get(h, 'FontSize') * 1.333 / 1.852, 'FontWeight', 'normal');
  end
end
