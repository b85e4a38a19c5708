function [folder, restore] = fake_plugins(varargin)
% FAKE_PLUGINS  A folder, first on the path, whose bandmoor.mex and
% bandwick.mex hand every call to fake_plugin_body(plugin, f, A, ...),
% written from the given lines of M code (the body of a function with
% outputs lo, hi, opt, res, fba, vmin, vmax). An answer whose lo is text
% assigns no output. Clearing restore removes the folder from the path.
  folder = tempname();
  mkdir(folder);
  here = fileparts(mfilename('fullpath'));
  [status, text] = system(sprintf('mkoctfile --mex -o %s %s 2>&1', ...
                                  fullfile(folder, 'bandmoor.mex'), ...
                                  fullfile(here, 'plugin_forwarder.c')));
  if status ~= 0
    error('fake_plugins: the forwarder did not build: %s', text);
  end
  copyfile(fullfile(folder, 'bandmoor.mex'), fullfile(folder, 'bandwick.mex'));
  fid = fopen(fullfile(folder, 'fake_plugin_body.m'), 'w');
  fprintf(fid, '%s\n', ...
    'function [lo, hi, opt, res, fba, vmin, vmax] = fake_plugin_body(plugin, f, S, b, cs, l, u, p, o, list)', ...
    '  n = size(S, 2); k = numel(list); lo = zeros(n, 1); hi = lo; opt = 1; res = 0;', ...
    '  fba = zeros(n, 1); vmin = zeros(n, k); vmax = vmin;', varargin{:}, 'end');
  fclose(fid);
  addpath(folder);
  restore = onCleanup(@() forget_fakes(folder));
end

function forget_fakes(folder)
  rmpath(folder);
  clear('bandmoor', 'bandwick', 'fake_plugin_body');
  confirm_recursive_rmdir(false, 'local');
  rmdir(folder, 's');
end
