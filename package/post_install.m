function post_install(desc)
% POST_INSTALL  Run by pkg install: move each MEX file's help text from the
% package's M folder into the folder of the MEX files, where help finds it.
  mexFiles = dir(fullfile(desc.archprefix, '*', '*.mex'));
  for i = 1:numel(mexFiles)
    [~, name] = fileparts(mexFiles(i).name);
    helpFile = fullfile(desc.dir, [name '.m']);
    if exist(helpFile, 'file')
      movefile(helpFile, mexFiles(i).folder);
    end
  end
end
