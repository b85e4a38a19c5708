function lines = plot_wrap_text(words, room, points)
% words broken at spaces into lines that fit room pixels at the font size
% points (see plot_text_width); a word too long for a line is cut.
  lines = {};
  line = '';
  for word = strsplit(strtrim(words), ' ')
    longer = strtrim([line, ' ', word{1}]);
    if isempty(line) || plot_text_width(longer, points) <= room
      line = longer;
    else
      lines{end + 1} = plot_cut_text(line, room, points);   %#ok<AGROW>
      line = word{1};
    end
  end
  lines{end + 1} = plot_cut_text(line, room, points);
end
