function check_matlab_route(layout, models, work)
% CHECK_MATLAB_ROUTE  Run, in Octave with --traditional, what a MATLAB
% user runs: LAYOUT holds exactly what the MATLAB route installs (matlab/
% with the MEX files and their help files, fva/, demo/), MODELS the
% project's models, WORK an empty folder for output. Every Octave-only
% function is shadowed by a stub (octave_only_call) that fails a call
% from LAYOUT's M files outside an OCTAVE_VERSION branch, and every M file
% there is scanned for Octave-only syntax. Findings in the list of
% known_octave_only are reported and pass; any other fails.
  global matlab_check
  matlab_check = struct('root', layout, 'stubs', fullfile(work, 'stubs'), ...
                        'known', {known_octave_only()}, 'seen', {{}});
  [syntax, scanned] = syntax_findings(layout);
  stubbed = octave_only_functions();
  make_stubs(matlab_check.stubs, stubbed);
  warning('off', 'Octave:shadowed-function');
  addpath(matlab_check.stubs);

  elsewhere = fullfile(work, 'elsewhere');
  mkdir(elsewhere);
  cd(elsewhere);
  readme_example(layout, models);
  modeller_workflow(models, work);

  seen = unique(matlab_check.seen);
  for i = 1:numel(seen)
    fprintf('matlab: known Octave-only call: %s\n', seen{i});
  end
  known_syntax = syntax(is_known(syntax));
  for i = 1:numel(known_syntax)
    fprintf('matlab: known Octave-only syntax: %s\n', known_syntax{i});
  end
  fresh = syntax(~is_known(syntax));
  if ~isempty(fresh)
    error('matlab_check:octaveSyntax', 'Octave-only syntax in the M files the MATLAB route installs:\n  %s', ...
          strjoin(fresh, sprintf('\n  ')));
  end
  fprintf(['matlab: the README example and a modeller''s workflow ran on the MATLAB route''s files ' ...
           '(%d M files scanned, %d Octave-only functions stubbed)\n'], scanned, numel(stubbed));
end

% The README's MATLAB example, as written there, from a folder that is
% neither the repository nor the layout.
function readme_example(layout, models)
  before = who();
  run(fullfile(layout, 'matlab', 'quarvel_setup.m'));
  left = setdiff(who(), [before; {'before'}]);
  if ~isempty(left)
    error('matlab_check:setup', 'quarvel_setup left variables behind: %s', strjoin(left', ', '));
  end
  r = fva(fullfile(models, 'source', 'e_coli_core.xml.gz'));
  fvashow(r, 5);
  if numel(r.rxns) ~= 95 || any(r.min > r.max + 1e-9)
    error('matlab_check:example', 'the README example gave %d ranges, or a minimum above its maximum', ...
          numel(r.rxns));
  end
end

function modeller_workflow(models, work)
  sbml = fvaread(fullfile(models, 'source', 'e_coli_core.xml.gz'));
  mat = fvaread(fullfile(models, 'e_coli_core.mat'));
  json = fvaread(fullfile(models, 'source', 'inf_bounds_toy.json.gz'));
  if ~isequal(sort(sbml.rxns(:)), sort(mat.rxns(:))) || isempty(json.rxns)
    error('matlab_check:read', 'the SBML and MAT files of e_coli_core read as different models');
  end
  glpk = fva(mat, 'threads', 2, 'percent', 90);
  clp = fva(mat, 'threads', 2, 'percent', 90, 'solver', 'clp');
  loopless = fva(sbml, 'threads', 2, 'loopless', true, 'percent', 90);
  gap = max(abs([glpk.min - clp.min; glpk.max - clp.max]));
  if gap > 1e-6
    error('matlab_check:solvers', 'GLPK and CLP ranges differ by %g', gap);
  end
  % The process route through the plug-ins, paced with progress and with a
  % checkpoint folder, and the CPLEX plug-in (on its stand-in here).
  evalc('paced = fva(mat, ''workers'', 1, ''progress'', true, ''percent'', 90);');
  evalc('kept = fva(mat, ''workers'', 1, ''checkpoint'', fullfile(work, ''checkpoint''), ''percent'', 90);');
  cplex = fva(mat, 'solver', 'cplex', 'percent', 90);
  evalc('fva(mat, ''threads'', 2, ''progress'', true);');
  % The plug-ins hold the objective a hair apart from the engine (up to
  % 1e-5 relative on e_coli_core); the routes are checked here, not the
  % solvers, which their own tests check exactly. 90 % against 100 %
  % moves the ranges by far more.
  ends = [glpk.min; glpk.max];
  for other = {paced, kept, cplex}
    gap = abs(ends - [other{1}.min; other{1}.max]) ./ max(1, abs(ends));
    if max(gap) > 1e-3
      error('matlab_check:routes', 'the process route''s ranges differ from the threads'' by %g', max(gap));
    end
  end
  plain = fva(sbml, 'percent', 90);
  if any(loopless.min < plain.min - 1e-6 | loopless.max > plain.max + 1e-6)
    error('matlab_check:loopless', 'a loopless range reaches outside the plain one');
  end
  table = fullfile(work, 'ranges.tsv');
  fvawrite(glpk, table, sbml);
  written = strsplit(strtrim(fileread(table)), sprintf('\n'));
  if numel(written) ~= numel(glpk.rxns) + 1
    error('matlab_check:write', 'fvawrite wrote %d lines for %d reactions', numel(written), numel(glpk.rxns));
  end
  shown = fvashow(glpk, 10, sbml);
  if isempty(strfind(shown, glpk.rxns{1}))
    error('matlab_check:show', 'fvashow does not show %s', glpk.rxns{1});
  end
  picture = fullfile(work, 'ranges.png');
  fvaplot(glpk, loopless, picture);
  if ~exist(picture, 'file')
    error('matlab_check:plot', 'fvaplot wrote no %s', picture);
  end
end

% Functions Octave has and MATLAB does not (those this Octave knows).
% isargout and print_usage look at their caller, so a stub cannot stand
% in for them: octave_syntax_findings finds them by name instead.
function names = octave_only_functions()
  names = {'printf', 'puts', 'fputs', 'fdisp', 'fflush', 'stdout', 'stderr', 'columns', 'rows', ...
           'numfields', 'merge', 'ifelse', 'index', 'rindex', 'nthargout', 'cstrcat', 'toascii', 'do_string_escapes', 'undo_string_escapes', ...
           'is_function_handle', 'isdigit', 'nproc', 'kbhit', 'canonicalize_file_name', ...
           'make_absolute_filename', 'is_absolute_filename', 'file_in_loadpath', 'file_in_path', ...
           'dir_in_loadpath', 'graphics_toolkit', 'available_graphics_toolkits', 'isguirunning', ...
           'have_window_system', 'postpad', 'prepad', 'vec', 'lookup', 'usleep', 'argv', ...
           'program_name', 'sizemax', 'getpid', 'tilde_expand', 'P_tmpdir', 'unlink', 'mkstemp', ...
           'glob', 'ostrsplit', 'substr', 'strtrunc', 'list_in_columns', 'terminal_size', ...
           'page_screen_output', 'output_precision', 'fskipl', 'OCTAVE_HOME', 'pkg', ...
           'native_float_format', 'fcntl', 'dup2', 'fork', 'waitpid', 'popen', 'pclose', 'popen2', ...
           'isna', 'NA', 'cellslices', 'print_empty_dimensions', 'crash_dumps_octave_core', ...
           'confirm_recursive_rmdir', 'kill', 'rename', 'parcellfun', 'pararrayfun'};
  names = names(cellfun(@(n) exist(n) ~= 0, names)); %#ok<EXIST> any kind of function
end

function make_stubs(folder, names)
  mkdir(folder);
  for i = 1:numel(names)
    fid = fopen(fullfile(folder, [names{i} '.m']), 'w');
    fprintf(fid, ['function varargout = %s(varargin)\n' ...
                  '  varargout = octave_only_call(''%s'', nargout, varargin);\n' ...
                  'end\n'], names{i}, names{i});
    fclose(fid);
  end
end

function [findings, scanned] = syntax_findings(layout)
  findings = {};
  scanned = 0;
  for folder = {'matlab', 'fva', fullfile('fva', 'private'), 'demo'}
    for file = dir(fullfile(layout, folder{1}, '*.m'))'
      where = [folder{1} '/' file.name];
      findings = [findings, octave_syntax_findings(fullfile(layout, folder{1}, file.name), where)]; %#ok<AGROW>
      scanned = scanned + 1;
    end
  end
end

% A finding is known when the list holds its file and construct (lines
% move as the files change).
function yes = is_known(findings)
  global matlab_check
  yes = false(size(findings));
  for i = 1:numel(findings)
    key = regexprep(findings{i}, ' line \d+:', ':');
    yes(i) = any(strcmp(matlab_check.known, key));
  end
end
