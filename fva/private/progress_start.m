function progress = progress_start(on, total)
% Set up progress reporting and draw its first line.
  progress.on = on;
  progress.total = total;
  progress.start = clock();
  progress.file = '';
  if on
    % Workers are separate processes: they add their counts to one file.
    progress.file = tempname();
    fclose(fopen(progress.file, 'w'));
    progress_show(0, total, 0);
  end
end
