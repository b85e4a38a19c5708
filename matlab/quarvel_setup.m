function quarvel_setup(varargin)
%QUARVEL_SETUP  Put the FVA toolkit on MATLAB's path.
%
%   QUARVEL_SETUP() adds, from the repository this file is in,
%     matlab/  the MEX files that build_mex built, with their help files
%     fva/     fva, fvaread, fvawrite, fvashow, fvaplot and the rest
%              (fva/private is reached by them as their private folder)
%     demo/    toy_model and run_demo
%   so that fva('.../e_coli_core.xml.gz') works from any folder. Run it
%   once per session, or once with 'save' to keep the path.
%
%   QUARVEL_SETUP('save') does the same and then calls savepath, so that
%   later sessions find the toolkit without this step.
%
%   Example, after build_mex:
%     run('/path/to/quarvel/matlab/quarvel_setup.m')
%     r = fva('/path/to/quarvel/models/e_coli_core.xml.gz');
%
%   See also BUILD_MEX, ADDPATH, SAVEPATH.

  keep = read_setup_options(varargin);
  here = fileparts(mfilename('fullpath'));
  root = fileparts(here);
  folders = {here, fullfile(root, 'fva'), fullfile(root, 'demo')};
  for i = 1:numel(folders)
    if ~exist(folders{i}, 'dir')
      error('quarvel_setup:missing', 'quarvel_setup: the folder %s is missing.', folders{i});
    end
  end
  addpath(folders{:});
  missing = {};
  for name = {'fvaengine', 'fvaloopless', 'readsbml', 'readjson', 'bandmoor', 'bandwick'}
    if exist(name{1}) ~= 3  %#ok<EXIST> only the built MEX file can run
      missing{end + 1} = name{1}; %#ok<AGROW>
    end
  end
  if ~isempty(missing)
    warning('quarvel_setup:notBuilt', ['quarvel_setup: %s not built yet: run build_mex ' ...
            '(in %s) first.'], strjoin(missing, ', '), here);
  end
  if keep
    savepath();
  end
end

function keep = read_setup_options(args)
  keep = false;
  if isempty(args)
    return;
  end
  if numel(args) == 1 && ischar(args{1}) && strcmp(args{1}, 'save')
    keep = true;
    return;
  end
  error('quarvel_setup:badCall', 'quarvel_setup: the only option is ''save''.');
end
