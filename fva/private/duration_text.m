function text = duration_text(seconds)
% A length of time in words: seconds, minutes and seconds, or hours and minutes.
  seconds = round(seconds);
  if seconds < 60
    text = sprintf('%d s', seconds);
  elseif seconds < 3600
    text = sprintf('%d min %d s', floor(seconds / 60), mod(seconds, 60));
  else
    text = sprintf('%d h %d min', floor(seconds / 3600), round(mod(seconds, 3600) / 60));
  end
end
