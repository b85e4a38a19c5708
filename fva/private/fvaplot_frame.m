function frame = fvaplot_frame(pixels, header, ids, names, rows, key)
% Where fvaplot puts each part of its figure of the size pixels (at 100
% per inch), from the sizes its texts take: the title and the lines under
% it at the top, the key, the axis's unit and its numbers at the bottom,
% the reaction labels on the left, and the plot between them. Texts keep
% their size in points. The labels get smaller (from 9 points to 6) only
% where the rows are too close for them; frame.rowsFit is how many rows
% fit at 6. They are cut to 45 % of the width: the ids, or the names
% where names are given (not {}), with the id after a name cut to the
% same words as another's. Heights are fractions of the figure, for a
% figure-wide axes; frame.position is the plot's, as axes take it.
  width = pixels(1);
  height = pixels(2);
  frame.title = plot_cut_text(header.title, width - 16, 11, true);
  frame.titlePoints = 11;
  frame.units = header.units;
  frame.linePoints = 9;
  frame.lines = {};
  frame.isStatus = false(0, 1);
  for i = 1:numel(header.lines) + numel(header.status)
    if i <= numel(header.lines)
      words = header.lines{i};
    else
      words = header.status{i - numel(header.lines)};
    end
    wrapped = plot_wrap_text(words, width - 16, frame.linePoints);
    frame.lines = [frame.lines, wrapped];
    frame.isStatus = [frame.isStatus; repmat(i > numel(header.lines), numel(wrapped), 1)];
  end

  % From the top down: title, lines, then the plot.
  y = height - 6 - line_height(frame.titlePoints) / 2;
  frame.titleY = y / height;
  y = y - line_height(frame.titlePoints) / 2;
  frame.linesY = zeros(1, numel(frame.lines));
  for i = 1:numel(frame.lines)
    frame.linesY(i) = (y - line_height(frame.linePoints) / 2) / height;
    y = y - line_height(frame.linePoints);
  end
  top = height - y + 6;

  % From the bottom up: the key, the axis's unit, its numbers.
  [frame.keyPoints, frame.keyX] = key_places(key, width);
  y = 5;
  frame.keyY = (y + line_height(frame.keyPoints) / 2) / height;
  y = y + ~isempty(key) * (line_height(frame.keyPoints) + 4);
  frame.unitsPoints = 10;
  frame.unitsY = (y + line_height(frame.unitsPoints) / 2) / height;
  y = y + line_height(frame.unitsPoints);
  bottom_without_numbers = y;

  % The labels' size from the rows' pitch, the numbers' with them.
  tick = 5;                              % gap between axis and numbers
  plot_height = @(points) height - top - bottom_without_numbers - tick - line_height(points);
  points = 9;
  while points > 6 && plot_height(points) / max(rows, 1) < 1.15 * line_height(points)
    points = points - 0.5;
  end
  frame.rowsFit = max(1, floor(plot_height(6) / (1.15 * line_height(6))));
  frame.labelPoints = points;
  frame.notePoints = min(8, points);
  bottom = bottom_without_numbers + tick + line_height(points);

  frame.labels = row_labels(ids, names, 0.45 * width, points);
  left = 12 + max([0; plot_text_width(frame.labels, points)]);
  right = 6 + plot_text_width('-0000', points) / 2;   % half the last number
  inner = [max(width - left - right, 20), max(height - top - bottom, 20)];
  frame.position = [left, bottom, inner] ./ [width, height, width, height];
  % The unit under the middle of the plot, as far as it fits.
  half = plot_text_width(regexprep(header.units, '[\\^_{}]', ''), frame.unitsPoints) / 2 + 8;
  frame.unitsX = min(max(left + inner(1) / 2, half), width - half) / width;
end

function labels = row_labels(ids, names, room, points)
  cut = @(words, room) plot_cut_text(words, room, points);
  labels = cellfun(@(words) cut(words, room), ids(:), 'UniformOutput', false);
  if isempty(names)
    return
  end
  named = ~cellfun(@isempty, names(:));
  labels(named) = cellfun(@(words) cut(words, room), names(named), 'UniformOutput', false);
  [~, ~, which] = unique(labels);
  repeated = accumarray(which(:), 1) > 1;
  for i = find(named & repeated(which))'
    id = sprintf(' (%s)', ids{i});
    labels{i} = [cut(names{i}, room - plot_text_width(id, points)), id];
  end
end

function pixels = line_height(points)
  pixels = 1.3 * points * 100 / 72;
end

function [points, x] = key_places(names, width)
  % The key's font size, 9 points or less where one line would not fit,
  % and where each entry (a swatch of 18 pixels, then its name) starts.
  points = 9;
  widths = @(points) 18 + 5 + plot_text_width(names, points) + 16;
  while points > 5 && sum(widths(points)) - 16 > width - 16
    points = points - 0.5;
  end
  steps = widths(points);
  x = (width - sum(steps) + 16) / 2 + [0, cumsum(steps(1:end - 1))];
end
