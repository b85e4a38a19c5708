function progress_note(progress, count)
% Count finished reactions and redraw the progress line.
  if ~progress.on
    return
  end
  if isempty(progress.file)
    done = count;
  elseif ~exist(fileparts(progress.file), 'dir')
    return      % the run has ended: a worker still busy says nothing
  else
    fid = fopen(progress.file, 'a');
    fprintf(fid, '%d\n', count);
    fclose(fid);
    fid = fopen(progress.file, 'r');
    done = sum(fscanf(fid, '%d'));
    fclose(fid);
  end
  progress_show(progress, done, progress.total, etime(clock(), progress.start));
end
