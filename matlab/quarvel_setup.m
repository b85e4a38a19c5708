%QUARVEL_SETUP  Put the FVA toolkit on MATLAB's path.
%
%   run('/path/to/quarvel/matlab/quarvel_setup.m') adds, from the
%   repository this script is in,
%     matlab/  the MEX files that build_mex built, with their help files
%     fva/     fva, fvaread, fvawrite, fvashow, fvaplot and the rest
%              (fva/private is reached by them as their private folder)
%     demo/    toy_model and run_demo
%   so that fva('/path/to/quarvel/models/source/e_coli_core.xml.gz') works
%   from any folder. Run it once per session, or call savepath after it to
%   keep the path for later sessions. It warns when build_mex has not
%   built the MEX files yet.
%
%   A script, not a function, so that run takes it by its full name from
%   any folder; it leaves no variables behind.
%
%   See also BUILD_MEX, ADDPATH, SAVEPATH.

quarvel_setup_root = fileparts(fileparts(mfilename('fullpath')));
quarvel_setup_folders = {fullfile(quarvel_setup_root, 'matlab'), fullfile(quarvel_setup_root, 'fva'), ...
                         fullfile(quarvel_setup_root, 'demo')};
for quarvel_setup_i = 1:numel(quarvel_setup_folders)
  if ~exist(quarvel_setup_folders{quarvel_setup_i}, 'dir')
    error('quarvel_setup:missing', 'quarvel_setup: the folder %s is missing.', ...
          quarvel_setup_folders{quarvel_setup_i});
  end
end
addpath(quarvel_setup_folders{:});
quarvel_setup_missing = {};
for quarvel_setup_name = {'fvaengine', 'fvaloopless', 'readsbml', 'readjson', 'readmat', 'bandmoor', 'bandwick'}
  if exist(quarvel_setup_name{1}) ~= 3  %#ok<EXIST> only the built MEX file can run
    quarvel_setup_missing{end + 1} = quarvel_setup_name{1}; %#ok<SAGROW>
  end
end
if ~isempty(quarvel_setup_missing)
  warning('quarvel_setup:notBuilt', 'quarvel_setup: %s not built yet: run build_mex (in %s) first.', ...
          strjoin(quarvel_setup_missing, ', '), quarvel_setup_folders{1});
end
clear quarvel_setup_root quarvel_setup_folders quarvel_setup_i quarvel_setup_name quarvel_setup_missing
