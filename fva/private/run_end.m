function run_end(run, ended)
% The run's cleanup: say so when an interrupt ended it, and remove the
% files that only this run needed.
  if ~ended('yes')
    fprintf('\n%s\n', interrupted_text(run));
  end
  if run.temporary
    if exist('OCTAVE_VERSION', 'builtin')
      confirm_recursive_rmdir(false, 'local');
    end
    rmdir(run.folder, 's');
  elseif ~isempty(run.folder)
    for f = [dir(fullfile(run.folder, ['progress_' run.tag '*'])); ...
             dir(fullfile(run.folder, ['worker_' run.tag '_*']))]'
      delete(fullfile(run.folder, f.name));
    end
  end
end
