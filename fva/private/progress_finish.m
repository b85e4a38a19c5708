function progress_finish(progress)
% End the progress line with the total time.
  if ~progress.on
    return
  end
  line = sprintf('fva: %d of %d %s done in %s', progress.total, progress.total, progress.items, ...
                 duration_text(etime(clock(), progress.start)));
  if progress.inPlace
    fprintf('\r%-60s\n', line);
  else
    fprintf('%s\n', line);
  end
end
