function h = fvaplot(r, varargin)
%FVAPLOT  Flux ranges of an FVA result as horizontal bars.
%
%   FVAPLOT(r) draws one bar per reaction of r (the result of FVA), from
%   its smallest to its largest flux, the widest range at the top. At most
%   40 reactions are shown, the 40 widest.
%
%   FVAPLOT(r, file) saves the plot as a PNG image to file and does not
%   show it. FVAPLOT(r, name, value, ...) takes these options:
%     'file'    PNG file to write (the figure is then drawn unseen)
%     'count'   how many reactions to show at most (default 40)
%     'order'   'widest' (default): the widest ranges, widest first;
%               'asked': the first reactions of r, in the order of r.rxns
%     'size'    [width height] of the image in pixels (default 800 wide,
%               20 pixels per reaction high and at least 300)
%
%   A range that no bound limits (an unbounded flux) runs to the edge of
%   the plot and ends in an arrow mark; a flux that cannot vary is a
%   diamond; a reaction without a result (NaN) is labelled so.
%
%   h = FVAPLOT(...) returns the figure; without an output the figure of
%   a saved plot is closed. In Octave without a display the plot is drawn
%   with gnuplot.
%
%   Example (the toy network of the demo, in demo/):
%     r = fva(toy_model());
%     fvaplot(r)
%     fvaplot(r, 'toy_ranges.png')
%     fvaplot(r, 'count', 5, 'order', 'asked', 'file', 'first5.png')
%
%   See also FVA.

  opts = read_options(r, varargin);
  shown = reactions_shown(r, opts);
  [width, height] = image_size(opts, numel(shown));
  fig = new_figure(~isempty(opts.file));
  draw_ranges(axes('Parent', fig), r, shown);
  if ~isempty(opts.file)
    save_png(fig, opts.file, width, height);
  end
  if nargout > 0
    h = fig;
  elseif ~isempty(opts.file)
    close(fig);
  end
end

function opts = read_options(r, args)
  if ~isstruct(r) || ~all(isfield(r, {'rxns', 'min', 'max'}))
    error('fvaplot:badResult', 'fvaplot needs the result of fva, a struct with rxns, min and max.');
  end
  opts = struct('file', '', 'count', 40, 'order', 'widest', 'size', []);
  if mod(numel(args), 2) == 1
    args = [{'file'}, args];
  end
  known = fieldnames(opts);
  for i = 1:2:numel(args)
    if ~ischar(args{i}) || ~any(strcmpi(args{i}, known))
      error('fvaplot:badOption', 'Unknown option; the options are %s.', strjoin(known', ', '));
    end
    opts.(lower(args{i})) = args{i + 1};
  end
  check_options(opts);
end

function check_options(opts)
  if ~ischar(opts.file)
    error('fvaplot:badOption', 'file must be a file name.');
  end
  if ~isnumeric(opts.count) || ~isscalar(opts.count) || opts.count < 1
    error('fvaplot:badOption', 'count must be a positive number.');
  end
  if ~ischar(opts.order) || ~any(strcmpi(opts.order, {'widest', 'asked'}))
    error('fvaplot:badOption', 'order must be ''widest'' or ''asked''.');
  end
  if ~isempty(opts.size) && (~isnumeric(opts.size) || numel(opts.size) ~= 2 || any(opts.size < 50))
    error('fvaplot:badOption', 'size must be [width height] in pixels, each at least 50.');
  end
end

function shown = reactions_shown(r, opts)
  k = numel(r.min);
  if strcmpi(opts.order, 'widest')
    width = r.max(:) - r.min(:);
    width(isnan(width)) = -1;          % no result: last
    [~, order] = sort(-width);         % sort is stable: ties keep r's order
  else
    order = (1:k)';
  end
  shown = order(1:min(k, floor(opts.count)));
end

function [width, height] = image_size(opts, count)
  if isempty(opts.size)
    width = 800;
    height = max(300, 100 + 20 * count);
  else
    width = round(opts.size(1));
    height = round(opts.size(2));
  end
end

function fig = new_figure(unseen)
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
end

function draw_ranges(ax, r, shown)
  lo = r.min(shown);
  hi = r.max(shown);
  k = numel(shown);
  y = (1:k)';
  limits = plot_limits([lo; hi]);
  hold(ax, 'on');
  drawn = ~isnan(lo) & ~isnan(hi);
  left = max(lo(drawn), limits(1));
  right = min(hi(drawn), limits(2));
  row = y(drawn);
  patch('Parent', ax, 'XData', [left right right left]', ...
        'YData', [row - 0.35, row - 0.35, row + 0.35, row + 0.35]', ...
        'FaceColor', [0.30 0.50 0.80], 'EdgeColor', 'none');
  fixed = drawn & lo == hi;
  plot(ax, lo(fixed), y(fixed), 'kd', 'MarkerFaceColor', 'k');
  plot(ax, repmat(limits(1), sum(lo == -Inf), 1), y(lo == -Inf), 'k<', 'MarkerFaceColor', 'k');
  plot(ax, repmat(limits(2), sum(hi == Inf), 1), y(hi == Inf), 'k>', 'MarkerFaceColor', 'k');
  for i = find(~drawn)'
    text(mean(limits), y(i), 'no result', 'Parent', ax, 'HorizontalAlignment', 'center');
  end
  label_axes(ax, r, shown, limits);
end

function limits = plot_limits(values)
  values = values(isfinite(values));
  if isempty(values)
    values = [-1; 1];
  end
  limits = [min(values), max(values)];
  pad = 0.05 * max(limits(2) - limits(1), max(abs(limits)));
  if pad == 0
    pad = 1;
  end
  limits = limits + [-pad, pad];
end

function label_axes(ax, r, shown, limits)
  k = numel(shown);
  set(ax, 'YDir', 'reverse', 'YTick', 1:k, 'YTickLabel', plain_labels(ax, r.rxns(shown)), ...
      'YLim', [0.4, k + 0.6], 'XLim', limits, 'XGrid', 'on', 'Box', 'on');
  if isprop(ax, 'TickLabelInterpreter')
    set(ax, 'TickLabelInterpreter', 'none');   % ids hold underscores
  end
  xlabel(ax, 'flux');
  heading = sprintf('Flux ranges: %d of %d reactions', k, numel(r.min));
  if isfield(r, 'percent')
    heading = sprintf('%s, at %g %% of the optimum', heading, r.percent);
  end
  title(ax, heading, 'Interpreter', 'none');
end

function labels = plain_labels(ax, labels)
  % gnuplot reads _ ^ { } @ & ~ in labels as markup whatever the
  % interpreter; a doubled backslash makes them plain.
  fig = ancestor(ax, 'figure');
  if exist('OCTAVE_VERSION', 'builtin') && strcmp(get(fig, '__graphics_toolkit__'), 'gnuplot')
    labels = regexprep(labels, '([_^{}@&~])', '\\\\$1');
  end
end

function save_png(fig, file, width, height)
  if exist('OCTAVE_VERSION', 'builtin')
    % Octave takes pixels; through the paper size gnuplot rounds to points.
    print(fig, file, '-dpng', sprintf('-S%d,%d', width, height));
  else
    set(fig, 'PaperUnits', 'inches', 'PaperPosition', [0 0 width height] / 100);
    print(fig, file, '-dpng', '-r100');
  end
end
