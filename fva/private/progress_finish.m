function progress_finish(progress)
% End the progress line with the total time.
  if progress.on
    fprintf('\rfva: %d of %d reactions done in %s%s\n', progress.total, progress.total, ...
            duration_text(etime(clock(), progress.start)), blanks(20));
  end
end
