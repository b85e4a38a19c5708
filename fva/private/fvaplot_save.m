function fvaplot_save(fig, file, pixels, resolution)
% Write fvaplot's figure to file, in the format of its extension. pixels
% is the figure's size at 100 pixels per inch, the size its layout was
% made for: a PDF page is that size in inches over 100, an SVG that many
% pixels, a PNG resolution / 100 times as many pixels each way. Text
% keeps its size in points throughout.
  device = fvaplot_device(file);
  if exist('OCTAVE_VERSION', 'builtin')
    print_in_octave(fig, file, device, pixels, resolution);
  else
    set(fig, 'PaperUnits', 'inches', 'PaperPosition', [0 0 pixels] / 100, ...
        'PaperSize', pixels / 100);
    print(fig, file, device, sprintf('-r%d', round(resolution)));
  end
end

function print_in_octave(fig, file, device, pixels, resolution)
  % Octave draws the canvas that -S gives (pixels of a PNG, points of a
  % PDF) at 72 per inch, with every font grown by the canvas width over 6
  % inches of screen. Sizes are set beforehand to come out as they should
  % and set back afterwards, for a figure that is returned.
  switch device
    case '-dpng'
      canvas = round(pixels * resolution / 100);
      per_point = resolution / 72;       % canvas pixels per point
      line_scale = per_point;
      mark_scale = per_point;
    case '-dpdf'
      canvas = pixels * 72 / 100;
      per_point = 1;
      line_scale = 1;
      mark_scale = 1;
    otherwise
      % gnuplot draws SVG lines in points already, and marks 2.5 times
      % the size they have in the other formats.
      canvas = pixels;
      per_point = 100 / 72;
      line_scale = 1;
      mark_scale = 0.4;
  end
  growth = canvas(1) / 6 / get(0, 'ScreenPixelsPerInch');
  saved = scale_sizes(fig, [per_point / growth, line_scale, mark_scale]);
  restore = onCleanup(@() restore_sizes(saved));           %#ok<NASGU>
  if strcmp(device, '-dsvg')
    % gnuplot's bold SVG font has no family, which viewers show as serif.
    set(findall(fig, '-property', 'FontWeight'), 'FontWeight', 'normal');
  end
  print(fig, file, device, sprintf('-S%d,%d', round(canvas(1)), round(canvas(2))));
end

function saved = scale_sizes(fig, scales)
  % Every size and weight the figure has now, then its font sizes, line
  % widths and mark sizes scaled by scales.
  names = {'FontSize', 'LineWidth', 'MarkerSize', 'FontWeight'};
  scales = [scales, NaN];
  saved = struct('handle', {}, 'name', {}, 'value', {});
  for i = 1:numel(names)
    for h = findall(fig, '-property', names{i})'
      value = get(h, names{i});
      saved(end + 1) = struct('handle', h, 'name', names{i}, 'value', {value});   %#ok<AGROW>
      if ~isnan(scales(i))
        set(h, names{i}, value * scales(i));
      end
    end
  end
end

function restore_sizes(saved)
  for s = saved
    if ishghandle(s.handle)
      set(s.handle, s.name, s.value);
    end
  end
end
