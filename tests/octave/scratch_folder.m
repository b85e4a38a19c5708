function [folder, cleanup] = scratch_folder()
% SCRATCH_FOLDER  A new temporary folder, removed with all it holds when
% the returned cleanup object goes (keep it in a variable until then).
  folder = tempname();
  mkdir(folder);
  cleanup = onCleanup(@() remove_tree(folder));
end

function remove_tree(folder)
  if exist(folder, 'dir')
    confirm_recursive_rmdir(false, 'local');
    rmdir(folder, 's');
  end
end
