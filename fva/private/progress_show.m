function progress_show(done, total, elapsed)
% Draw the progress line in place.
  if done == 0
    line = sprintf('fva: 0 of %d reactions done', total);
  else
    left = elapsed / done * (total - done);
    line = sprintf('fva: %d of %d reactions done, about %s left', done, total, ...
                   duration_text(left));
  end
  fprintf('\r%-60s', line);
  if exist('OCTAVE_VERSION', 'builtin')
    fflush(stdout);
  end
end
