function build_mex(varargin)
%BUILD_MEX  Build the FVA toolkit's MEX files for MATLAB with the mex command.
%
%   BUILD_MEX() builds, into the folder of this file,
%     bandmoor     GLPK plug-in, 64-bit sizes, with flux-vector mode
%     bandmoor32   GLPK plug-in, 32-bit sizes (-compatibleArrayDims), four
%                  outputs only
%     bandwick     CPLEX plug-in (the callable library), 64-bit sizes
%     bandwick32   CPLEX plug-in, 32-bit sizes
%     fvaengine    the threaded engine (GLPK and CLP) that fva runs on
%     fvaloopless  loopless FVA (GLPK, CLP and CBC)
%     fvaanalyses  knock-outs, blocked reactions, conditions and pFBA
%                  bounds on the engine's threads (GLPK and CLP)
%     readsbml     the SBML reader (libSBML, matio, zlib)
%     readjson     the COBRA JSON reader (RapidJSON, libSBML, matio, zlib)
%     readmat      the COBRA MAT reader (matio, libSBML, zlib)
%   all with the separate-complex API (-R2017b) that the sources use. Only
%   the two plug-ins have 32-bit builds: their names and calls are fixed for
%   callers that were built against 32-bit sizes; fva calls the other five
%   by one name, and 64-bit sizes are what every 64-bit MATLAB has.
%
%   BUILD_MEX(name, value, ...) takes
%     'glpk'       folder of a GLPK installation (include/glpk.h, lib/)
%     'glpklib'    name of GLPK's library without lib and extension
%                  (default 'glpk'; on Windows e.g. 'glpk_4_65')
%     'clp'        folder of a COIN-OR CLP installation (include/coin or
%                  include/coin-or, lib/)
%     'cbc'        folder of a COIN-OR CBC installation (default: 'clp')
%     'sbml'       folder of a libSBML installation (include/sbml, lib/)
%     'rapidjson'  folder of a RapidJSON installation (include/rapidjson)
%     'matio'      folder of a matio installation (include/matio.h, lib/)
%     'zlib'       folder of a zlib installation (include/zlib.h, lib/)
%     'zliblib'    name of zlib's library (default 'z'; on Windows often
%                  'zlib')
%     'cplex'      folder of a CPLEX installation (include/ilcplex/cplex.h
%                  and lib/x86-64_linux/static_pic/libcplex.a); without it
%                  bandwick links the project's stand-in for the callable
%                  library, which solves with CLP
%     'only'       a cell of names from the list above, to build some of them
%     'dryrun'     true prints the mex commands without running them
%   A folder left out is searched where the compiler searches; on macOS,
%   Homebrew's prefix (/opt/homebrew, else /usr/local) is used for all.
%
%   Examples:
%     build_mex()                 % Linux, from the system's packages
%     build_mex('glpk', 'C:\glpk-4.65', 'glpklib', 'glpk_4_65', ...
%               'clp', 'C:\coin-or', 'sbml', 'C:\libsbml', ...
%               'rapidjson', 'C:\rapidjson', 'matio', 'C:\matio', 'zlib', 'C:\zlib', 'zliblib', 'zlib')
%   then run('.../matlab/quarvel_setup.m') to put the toolkit on the path.
%
%   See also MEX, QUARVEL_SETUP.

  opts = read_options(varargin);
  here = fileparts(mfilename('fullpath'));
  root = fileparts(here);
  % Every MEX file that runs long asks MATLAB (libut) whether the user
  % pressed Ctrl-C.
  interrupt = {fullfile(root, 'contract', 'host_interrupt.cpp'), '-lut'};
  common = {'-R2017b', cxx17_flag(), ['-I' fullfile(root, 'contract')], ['-I' fullfile(root, 'model')], ...
            '-outdir', here};

  targets = {
    'bandmoor',    true,  [{fullfile(root, 'glpk_plugin', 'bandmoor.cpp')}, interrupt, glpk_args(opts)]
    'bandwick',    true,  [{fullfile(root, 'cplex_plugin', 'bandwick.cpp'), ...
                            fullfile(root, 'cplex_plugin', 'bandwick_inputs.cpp')}, interrupt, cplex_args(root, opts)]
    'fvaengine',   false, [engine_mex_sources(root), interrupt, engine_args(root, opts)]
    'fvaloopless', false, [loopless_mex_sources(root), interrupt, loopless_args(root, opts)]
    'fvaanalyses', false, [analyses_mex_sources(root), interrupt, analyses_args(root, opts)]
    'readsbml',    false, reader_args(root, 'sbml', opts)
    'readjson',    false, reader_args(root, 'json', opts)
    'readmat',     false, reader_args(root, 'mat', opts)
  };
  for i = 1:size(targets, 1)
    build_target(targets{i, 1}, {}, common, targets{i, 3}, opts);
    if targets{i, 2}
      build_target([targets{i, 1} '32'], {'-compatibleArrayDims'}, common, targets{i, 3}, opts);
    end
  end
  if ~opts.dryrun
    copy_help_files(root, here);
  end
end

function build_target(name, sizes, common, args, opts)
  if ~isempty(opts.only) && ~any(strcmp(opts.only, name))
    return;
  end
  args = [common, sizes, {'-output', name}, args];
  fprintf('mex %s\n', strjoin(quoted(args), ' '));
  if ~opts.dryrun
    mex(args{:});
  end
end

% The words as typed at MATLAB's prompt: one with a space in quotes.
function words = quoted(words)
  for i = 1:numel(words)
    if any(words{i} == ' ')
      words{i} = ['''' words{i} ''''];
    end
  end
end

% Each MEX file's help file goes beside it, where help finds it.
function copy_help_files(root, here)
  help_files = {
    fullfile(root, 'glpk_plugin', 'bandmoor.m'),  fullfile(root, 'glpk_plugin', 'bandmoor32.m'), ...
    fullfile(root, 'cplex_plugin', 'bandwick.m'), fullfile(root, 'cplex_plugin', 'bandwick32.m'), ...
    fullfile(root, 'engine', 'mex', 'fvaengine.m'), fullfile(root, 'loopless', 'mex', 'fvaloopless.m'), ...
    fullfile(root, 'analyses', 'mex', 'fvaanalyses.m'), ...
    fullfile(root, 'reader', 'readsbml.m'), fullfile(root, 'reader', 'readjson.m'), ...
    fullfile(root, 'reader', 'readmat.m')};
  for i = 1:numel(help_files)
    copyfile(help_files{i}, here);
  end
end

% The sources are C++17; mex's own flags variable is extended, not replaced.
function flag = cxx17_flag()
  if ispc
    flag = 'COMPFLAGS=$COMPFLAGS /std:c++17';
  else
    flag = 'CXXFLAGS=$CXXFLAGS -std=c++17';
  end
end

function files = in_folder(folder, names)
  files = cell(1, numel(names));
  for i = 1:numel(names)
    files{i} = fullfile(folder, names{i});
  end
end

% The engine library, as engine/CMakeLists.txt compiles it, and the model check it links.
function files = engine_sources(root)
  files = [in_folder(fullfile(root, 'engine'), {
    'fva_engine.cpp', 'check_inputs.cpp', 'coupled_columns.cpp', 'sweep_board.cpp', ...
    'sweep_worker.cpp', 'lp_solver.cpp', 'glpk_guard.cpp', 'glpk_certificate.cpp', ...
    'glpk_solver.cpp', 'clp_solver.cpp', 'clp_certificate.cpp', 'held_objective.cpp', ...
    'zero_columns.cpp', 'reduced_model.cpp', 'reduced_solver.cpp', 'optimum_solve.cpp'}), ...
           model_sources(root)];
end

% The model check, as model/CMakeLists.txt compiles it.
function files = model_sources(root)
  files = in_folder(fullfile(root, 'model'), {'lp_model_check.cpp'});
end

% The loopless library, as loopless/CMakeLists.txt compiles it.
function files = loopless_sources(root)
  files = in_folder(fullfile(root, 'loopless'), {
    'loopless_fva.cpp', 'loopless_passes.cpp', 'loopless_milp_pass.cpp', 'loopless_state.cpp', ...
    'loop_network.cpp', 'loop_ranges.cpp', 'cycle_check.cpp', 'orthant_lp.cpp', ...
    'loop_law_milp.cpp', 'loop_law_milp_glpk.cpp', 'loop_law_milp_cbc.cpp', 'thread_team.cpp'});
end

% The analyses library: every .cpp of analyses/, as analyses/CMakeLists.txt
% compiles them (the folder holds nothing else of C++ but mex/).
function files = analyses_sources(root)
  found = dir(fullfile(root, 'analyses', '*.cpp'));
  files = in_folder(fullfile(root, 'analyses'), sort({found.name}));
end

% The reader library, as reader/CMakeLists.txt compiles it, and the model check it links.
function files = reader_sources(root)
  files = [in_folder(fullfile(root, 'reader'), {
    'sbml_reader.cpp', 'sbml_document.cpp', 'sbml_annotations_filter.cpp', 'sbml_metabolites.cpp', ...
    'sbml_stoichiometry.cpp', 'sbml_bounds.cpp', 'sbml_objective.cpp', 'sbml_genes.cpp', ...
    'sbml_subsystems.cpp', 'sbml_helpers.cpp', 'model_check.cpp', 'model_text.cpp', ...
    'guarded_read.cpp', 'json_reader.cpp', 'json_file_text.cpp', 'json_document.cpp', ...
    'json_metabolites.cpp', 'json_reactions.cpp', 'json_fields.cpp', 'mat_model.cpp', ...
    'mat_inflate.cpp', 'mat_variable.cpp', 'model_files.cpp'}), model_sources(root)];
end

function files = engine_mex_sources(root)
  files = [in_folder(fullfile(root, 'engine', 'mex'), {'fvaengine.cpp', 'engine_mex.cpp'}), ...
           engine_sources(root)];
end

function files = loopless_mex_sources(root)
  files = [in_folder(fullfile(root, 'loopless', 'mex'), {'fvaloopless.cpp', 'loopless_mex.cpp'}), ...
           {fullfile(root, 'engine', 'mex', 'engine_mex.cpp')}, loopless_sources(root), ...
           engine_sources(root)];
end

function files = analyses_mex_sources(root)
  files = [in_folder(fullfile(root, 'analyses', 'mex'), {
             'fvaanalyses.cpp', 'analyses_mex.cpp', 'deletions_mex.cpp', 'blocked_mex.cpp', ...
             'pfba_mex.cpp', 'conditions_mex.cpp', 'gene_rules_mex.cpp'}), ...
           {fullfile(root, 'engine', 'mex', 'engine_mex.cpp')}, analyses_sources(root), ...
           engine_sources(root)];
end

% -I and -L of an installation folder; nothing for the compiler's own.
function args = prefix_args(prefix, include_folder)
  args = {};
  if ~isempty(prefix)
    args = {['-I' fullfile(prefix, 'include', include_folder)], ['-L' fullfile(prefix, 'lib')]};
  end
end

function args = glpk_args(opts)
  args = [prefix_args(opts.glpk, ''), {['-l' opts.glpklib]}];
end

% COIN-OR's headers sit in include/coin (Debian, older installs) or
% include/coin-or (newer installs); the existing one is taken.
function args = coin_args(prefix)
  base = prefix;
  if isempty(base)
    base = '/usr';
  end
  folder = 'coin';
  if ~exist(fullfile(base, 'include', 'coin'), 'dir') && exist(fullfile(base, 'include', 'coin-or'), 'dir')
    folder = 'coin-or';
  end
  args = {['-I' fullfile(base, 'include', folder)]};
  if ~isempty(prefix)
    args = [args, {['-L' fullfile(prefix, 'lib')]}];
  end
end

function args = clp_args(opts)
  args = [coin_args(opts.clp), {'-lClp', '-lCoinUtils'}];
end

function args = cplex_args(root, opts)
  if ~isempty(opts.cplex)
    args = {['-I' fullfile(opts.cplex, 'include', 'ilcplex')], ...
            fullfile(opts.cplex, 'lib', 'x86-64_linux', 'static_pic', 'libcplex.a'), ...
            '-lpthread', '-lm', '-ldl'};
    return;
  end
  args = [{fullfile(root, 'cplex_standin', 'cplex_standin.cpp'), ...
           fullfile(root, 'cplex_standin', 'standin_checks.cpp'), ...
           ['-I' fullfile(root, 'cplex_standin', 'include')], ...
           ['-I' fullfile(root, 'engine')]}, clp_args(opts)];
end

function args = engine_args(root, opts)
  args = [{['-I' fullfile(root, 'engine')]}, glpk_args(opts), clp_args(opts), thread_args()];
end

function args = loopless_args(root, opts)
  cbc = coin_args(opts.cbc);
  args = [{['-I' fullfile(root, 'loopless')], ['-I' fullfile(root, 'engine')], ...
           ['-I' fullfile(root, 'engine', 'mex')]}, glpk_args(opts), cbc, ...
          {'-lCbcSolver', '-lCbc', '-lCgl', '-lOsiClp', '-lOsi'}, clp_args(opts), thread_args()];
end

function args = analyses_args(root, opts)
  args = [{['-I' fullfile(root, 'analyses')], ['-I' fullfile(root, 'engine')], ...
           ['-I' fullfile(root, 'engine', 'mex')]}, glpk_args(opts), clp_args(opts), thread_args()];
end

function args = thread_args()
  args = {};
  if ~ispc
    args = {'-lpthread'};
  end
end

function args = reader_args(root, kind, opts)
  reader = fullfile(root, 'reader');
  args = [in_folder(reader, {['read' kind '_mex.cpp'], 'mex_model.cpp', 'mex_arguments.cpp'}), ...
          reader_sources(root), {['-I' reader]}, prefix_args(opts.sbml, ''), ...
          prefix_args(opts.rapidjson, ''), prefix_args(opts.matio, ''), prefix_args(opts.zlib, ''), ...
          {'-lsbml', '-lmatio', ['-l' opts.zliblib]}];
end

function opts = read_options(args)
  opts = struct('glpk', '', 'glpklib', 'glpk', 'clp', '', 'cbc', '', 'sbml', '', ...
                'rapidjson', '', 'matio', '', 'zlib', '', 'zliblib', 'z', 'cplex', '', 'only', {{}}, 'dryrun', false);
  names = fieldnames(opts);
  if mod(numel(args), 2) ~= 0
    error('build_mex:badCall', 'build_mex: options come in name, value pairs.');
  end
  given = {};
  for i = 1:2:numel(args)
    name = args{i};
    if ~ischar(name) || ~isfield(opts, name)
      error('build_mex:badCall', 'build_mex: unknown option %s; the options are %s.', ...
            disp_name(name), strjoin(names', ', '));
    end
    value = args{i + 1};
    if ~any(strcmp(name, {'only', 'dryrun'})) && ~ischar(value)
      error('build_mex:badCall', 'build_mex: option ''%s'' takes a folder or name as text, not %s.', ...
            name, disp_name(value));
    end
    opts.(name) = value;
    given{end + 1} = name; %#ok<AGROW>
  end
  if ischar(opts.only)
    opts.only = {opts.only};
  end
  if ~iscellstr(opts.only)
    error('build_mex:badCall', 'build_mex: ''only'' takes a name or a cell of names.');
  end
  opts = homebrew_defaults(opts, given);
  if isempty(opts.cbc)
    opts.cbc = opts.clp;
  end
end

% On macOS the libraries come from Homebrew, whose prefix the compiler
% does not search by itself.
function opts = homebrew_defaults(opts, given)
  if ~ismac
    return;
  end
  prefix = '/usr/local';
  if exist('/opt/homebrew', 'dir')
    prefix = '/opt/homebrew';
  end
  for name = {'glpk', 'clp', 'sbml', 'rapidjson', 'matio', 'zlib'}
    if ~any(strcmp(given, name{1}))
      opts.(name{1}) = prefix;
    end
  end
end

function text = disp_name(name)
  if ischar(name)
    text = ['''' name ''''];
  else
    text = sprintf('a value of class %s', class(name));
  end
end
