function device = fvaplot_device(file)
% The print device for fvaplot's file, from its extension.
  [~, ~, ext] = fileparts(file);
  formats = {'.png', '-dpng'; '.pdf', '-dpdf'; '.svg', '-dsvg'};
  at = find(strcmpi(ext, formats(:, 1)));
  if isempty(at)
    error('fvaplot:badOption', 'file must end in .png, .pdf or .svg (the format); ''%s'' does not.', ...
          file);
  end
  device = formats{at, 2};
end
