function parts = kept_parts(folder, tag)
% The parts saved in a run's folder: all of them, or those of one run.
  parts = {};
  if isempty(folder) || ~exist(folder, 'dir')
    return
  end
  pattern = 'part_*.mat';
  if ~isempty(tag)
    pattern = ['part_' tag '_*.mat'];
  end
  files = dir(fullfile(folder, pattern));
  parts = cell(1, numel(files));
  for i = 1:numel(files)
    saved = load(fullfile(folder, files(i).name));
    parts{i} = saved.part;
  end
end
