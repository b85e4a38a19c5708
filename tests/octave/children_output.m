function lines = children_output(commands)
% CHILDREN_OUTPUT  Runs each shell command of the cell COMMANDS, four at a
% time, and returns what each printed (standard output and error).
  dir = tempname();
  mkdir(dir);
  cleanup = onCleanup(@() remove_folder(dir));
  script = fullfile(dir, 'children');
  f = fopen(script, 'w');
  for i = 1:numel(commands)
    fprintf(f, '%s > %s 2>&1\n', commands{i}, fullfile(dir, sprintf('%d.out', i)));
  end
  fclose(f);
  system(sprintf('tr ''\\n'' ''\\0'' < %s | xargs -0 -P 4 -n 1 sh -c', script));
  lines = cell(1, numel(commands));
  for i = 1:numel(commands)
    lines{i} = fileread(fullfile(dir, sprintf('%d.out', i)));
  end
end

function remove_folder(dir)
  confirm_recursive_rmdir(false, 'local');
  rmdir(dir, 's');
end
