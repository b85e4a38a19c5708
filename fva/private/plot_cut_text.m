function words = plot_cut_text(words, room, points, bold)
% words shortened to fit room pixels at the font size points (see
% plot_text_width), ending in '...' where cut: after the last whole word
% when that keeps most of the room, else between letters.
  if nargin < 4
    bold = false;
  end
  if plot_text_width(words, points, bold) <= room
    return
  end
  dots = plot_text_width('...', points, bold);
  keep = numel(words);
  while keep > 1 && plot_text_width(words(1:keep), points, bold) + dots > room
    keep = keep - 1;
  end
  spaces = find(words(1:keep + 1) == ' ', 1, 'last');
  if ~isempty(spaces) && spaces > 0.6 * keep
    keep = spaces - 1;
  end
  words = [strtrim(words(1:keep)), '...'];
end
