function progress_forget(progress)
% Remove the progress file, if the progress has one.
  if ~isempty(progress.file) && exist(progress.file, 'file')
    delete(progress.file);
  end
end
