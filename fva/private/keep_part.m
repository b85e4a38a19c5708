function keep_part(run, part)
% Save a finished part into the run's folder, under a name of its own and
% whole or not at all, so that workers, a lost worker's recovery and a
% later run with the same checkpoint can read it.
  if ~run.keep || ~exist(run.folder, 'dir')
    return
  end
  [~, name] = fileparts(tempname());
  file = fullfile(run.folder, sprintf('part_%s_%s_n%d.mat', run.tag, name, numel(part.reactions)));
  save([file '.partial'], '-v6', 'part');
  if exist('rename', 'builtin')
    rename([file '.partial'], file);
  else
    movefile([file '.partial'], file);
  end
end
