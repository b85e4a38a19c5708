function progress = progress_start(on, total, file, items)
% Set up progress reporting and draw its first line. Workers are separate
% processes: they add their counts to one file, in the run's folder; a
% run in this process alone needs no file. items names what is counted
% (default 'reactions').
  progress.on = on;
  progress.total = total;
  progress.items = 'reactions';
  if nargin > 3
    progress.items = items;
  end
  progress.start = clock();
  progress.file = '';
  progress.inPlace = on && output_is_terminal();
  if on && nargin > 2 && ~isempty(file)
    progress.file = file;
    fclose(fopen(progress.file, 'w'));
  end
  if on
    progress_show(progress, 0, total, 0);
  end
end
