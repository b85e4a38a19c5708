function build_mex(varargin)
%BUILD_MEX  Build the FVA plug-ins for MATLAB with the mex command.
%
%   BUILD_MEX() builds, into the folder of this file,
%     bandmoor    GLPK, 64-bit sizes, with flux-vector mode
%     bandmoor32  GLPK, 32-bit sizes (-compatibleArrayDims), four outputs only
%     bandwick    the CPLEX callable library, 64-bit sizes
%     bandwick32  the CPLEX callable library, 32-bit sizes
%   all with the separate-complex API (-R2017b) that the plug-ins use.
%
%   BUILD_MEX(name, value, ...) takes
%     'glpk'    folder of a GLPK installation (include/glpk.h, lib/libglpk.*);
%               default: the compiler's own search paths
%     'cplex'   folder of a CPLEX installation (include/ilcplex/cplex.h and
%               lib/x86-64_linux/static_pic/libcplex.a); without it bandwick
%               links the project's stand-in for the callable library, which
%               needs COIN-OR CLP ('clp', below)
%     'clp'     folder of a COIN-OR CLP installation (include/coin, lib)
%     'only'    a cell of names from the list above, to build some of them
%     'dryrun'  true prints the mex commands without running them
%
%   Example, on Linux with GLPK and CLP from the system's packages:
%     build_mex()
%     addpath(fileparts(which('build_mex')))
%
%   See also MEX.

  opts = read_options(varargin);
  here = fileparts(mfilename('fullpath'));
  root = fileparts(here);
  % Every plug-in asks MATLAB (libut) whether the user pressed Ctrl-C.
  common = {'-R2017b', ['-I' fullfile(root, 'contract')], '-outdir', here, ...
            fullfile(root, 'contract', 'host_interrupt.cpp'), '-lut'};

  plugins = {
    'bandmoor',   false, glpk_args(root, opts)
    'bandmoor32', true,  glpk_args(root, opts)
    'bandwick',   false, cplex_args(root, opts)
    'bandwick32', true,  cplex_args(root, opts)
  };
  for i = 1:size(plugins, 1)
    name = plugins{i, 1};
    if ~isempty(opts.only) && ~any(strcmp(opts.only, name))
      continue;
    end
    if plugins{i, 2}
      sizes = {'-compatibleArrayDims'};
    else
      sizes = {};
    end
    args = [common, sizes, {'-output', name}, plugins{i, 3}];
    fprintf('mex %s\n', strjoin(args, ' '));
    if ~opts.dryrun
      mex(args{:});
    end
  end
  % Each plug-in's help file goes beside it, where help finds it.
  for i = 1:size(plugins, 1)
    folder = 'glpk_plugin';
    if strncmp(plugins{i, 1}, 'bandwick', 8)
      folder = 'cplex_plugin';
    end
    if ~opts.dryrun
      copyfile(fullfile(root, folder, [plugins{i, 1} '.m']), here);
    end
  end
end

function args = glpk_args(root, opts)
  args = {fullfile(root, 'glpk_plugin', 'bandmoor.cpp')};
  if ~isempty(opts.glpk)
    args = [args, {['-I' fullfile(opts.glpk, 'include')], ['-L' fullfile(opts.glpk, 'lib')]}];
  end
  args = [args, {'-lglpk'}];
end

function args = cplex_args(root, opts)
  args = {fullfile(root, 'cplex_plugin', 'bandwick.cpp')};
  if ~isempty(opts.cplex)
    args = [args, {['-I' fullfile(opts.cplex, 'include', 'ilcplex')], ...
                   fullfile(opts.cplex, 'lib', 'x86-64_linux', 'static_pic', 'libcplex.a'), ...
                   '-lpthread', '-lm', '-ldl'}];
    return;
  end
  args = [args, {fullfile(root, 'cplex_standin', 'cplex_standin.cpp'), ...
                 ['-I' fullfile(root, 'cplex_standin', 'include')]}];
  clpInclude = '/usr/include/coin';
  if ~isempty(opts.clp)
    clpInclude = fullfile(opts.clp, 'include', 'coin');
    args = [args, {['-L' fullfile(opts.clp, 'lib')]}];
  end
  args = [args, {['-I' clpInclude], '-lClp', '-lCoinUtils'}];
end

function opts = read_options(args)
  opts = struct('glpk', '', 'cplex', '', 'clp', '', 'only', {{}}, 'dryrun', false);
  if mod(numel(args), 2) ~= 0
    error('build_mex:badCall', 'Options come in name, value pairs.');
  end
  for i = 1:2:numel(args)
    name = args{i};
    if ~ischar(name) || ~isfield(opts, name)
      error('build_mex:badCall', 'Unknown option %s; the options are glpk, cplex, clp, only, dryrun.', ...
            disp_name(name));
    end
    opts.(name) = args{i + 1};
  end
  if ischar(opts.only)
    opts.only = {opts.only};
  end
end

function text = disp_name(name)
  if ischar(name)
    text = ['''' name ''''];
  else
    text = sprintf('of class %s', class(name));
  end
end
