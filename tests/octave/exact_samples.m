function [reactions, lo, hi, z] = exact_samples(name, percent)
% EXACT_SAMPLES  The exact FVA values of the sampled reactions of model NAME
% at PERCENT, as models/reference/glp_exact_samples.txt holds them: the
% reaction numbers, their minima and maxima, and the exact optimum.
  file = fullfile(models_dir(), 'reference', 'glp_exact_samples.txt');
  text = fileread(file);
  lines = strsplit(text, "\n");
  reactions = [];
  lo = [];
  hi = [];
  z = NaN;
  for i = 1:numel(lines)
    fields = strsplit(strtrim(lines{i}), ' ');
    if numel(fields) == 4 && strcmp(fields{1}, 'z') && strcmp(fields{2}, name) ...
       && str2double(fields{3}) == percent
      z = str2double(fields{4});
    elseif numel(fields) == 5 && strcmp(fields{1}, name) && str2double(fields{2}) == percent
      reactions(end + 1, 1) = str2double(fields{3});
      lo(end + 1, 1) = str2double(fields{4});
      hi(end + 1, 1) = str2double(fields{5});
    end
  end
  if isempty(reactions) || isnan(z)
    error('exact_samples: %s at %g %% is not in %s', name, percent, file);
  end
end
