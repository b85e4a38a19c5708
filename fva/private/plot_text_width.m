function pixels = plot_text_width(words, points, bold)
% How wide words (text, or a cell of texts) are in a sans-serif font of
% the size points, in pixels at 100 per inch: the widths of Helvetica's
% printable ASCII letters (bold ones 8 % wider) and 3 % to spare, so
% that fvaplot can lay out its text before any toolkit draws it. A hyphen
% counts as a minus sign (gnuplot draws one), other characters as a digit.
  if nargin < 3
    bold = false;
  end
  if ischar(words)
    words = {words};
  end
  persistent widths
  if isempty(widths)
    % Thousandths of an em, for the characters 32 (space) to 126 (~).
    widths = [278 278 355 556 556 889 667 191 333 333 389 584 278 584 278 278 ...
              556 556 556 556 556 556 556 556 556 556 278 278 584 584 584 556 ...
              1015 667 667 722 722 667 611 778 722 278 500 667 556 833 722 778 ...
              667 778 722 667 611 722 667 944 667 667 611 278 278 278 469 556 ...
              333 556 556 500 556 556 278 556 556 222 222 500 222 833 556 556 ...
              556 556 333 500 278 556 500 722 500 500 500 334 260 334 584] / 1000;
  end
  em = 1.03 * points * 100 / 72 * (1 + 0.08 * bold);
  pixels = zeros(size(words));
  for i = 1:numel(words)
    codes = double(words{i});
    known = codes >= 32 & codes <= 126;
    pixels(i) = em * (sum(widths(codes(known) - 31)) + 0.556 * sum(~known));
  end
end
