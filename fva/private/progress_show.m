function progress_show(progress, done, total, elapsed)
% Show how far the run is: on a terminal one line, redrawn in place; in a
% log (output to a file or a pipe), where carriage returns would make one
% endless line, a line of its own every few seconds and at the end.
  persistent run lastLine           % the run shown, and its elapsed seconds at its last line
  if done == 0
    line = sprintf('fva: 0 of %d %s done', total, progress.items);
  else
    left = elapsed / done * (total - done);
    line = sprintf('fva: %d of %d %s done, about %s left', done, total, progress.items, ...
                   duration_text(left));
  end
  if progress.inPlace
    fprintf('\r%-60s', line);
  else
    if isequal(run, progress.start) && done < total && elapsed - lastLine < 5
      return
    end
    run = progress.start;
    lastLine = elapsed;
    fprintf('%s\n', line);
  end
  if exist('OCTAVE_VERSION', 'builtin')
    fflush(stdout);
  end
end
