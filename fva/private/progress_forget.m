function progress_forget(progress)
% Remove the progress file that the workers share.
  if ~isempty(progress.file) && exist(progress.file, 'file')
    delete(progress.file);
  end
end
