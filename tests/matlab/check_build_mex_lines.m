function check_build_mex_lines()
% CHECK_BUILD_MEX_LINES  build_mex's dry run prints one mex line per MEX
% file, each using only options of MATLAB's mex command, with -R2017b
% everywhere, -compatibleArrayDims exactly on the 32-bit builds, every
% file it names present, and every source of the C++ library a MEX file
% links in (as its CMakeLists.txt lists them) compiled into it.
  text = evalc('build_mex(''dryrun'', true)');
  lines = strsplit(strtrim(text), "\n");
  names = {'bandmoor', 'bandmoor32', 'bandwick', 'bandwick32', ...
           'fvaengine', 'fvaloopless', 'fvaanalyses', 'readsbml', 'readjson', 'readmat'};
  if numel(lines) ~= numel(names)
    error('build_mex printed %d lines, expected %d:\n%s', numel(lines), numel(names), text);
  end
  root = fileparts(fileparts(which('build_mex')));
  libraries = struct('fvaengine', {{'engine', 'model'}}, 'fvaloopless', {{'engine', 'loopless', 'model'}}, ...
                     'fvaanalyses', {{'engine', 'analyses', 'model'}}, ...
                     'readsbml', {{'reader', 'model'}}, 'readjson', {{'reader', 'model'}}, ...
                     'readmat', {{'reader', 'model'}});
  documented = {'-R2017b', '-compatibleArrayDims', '-outdir', '-output'};
  for i = 1:numel(lines)
    words = regexp(lines{i}, '''[^'']*''|\S+', 'match');
    if ~strcmp(words{1}, 'mex')
      error('not a mex line: %s', lines{i});
    end
    words = words(2:end);
    out = find(strcmp(words, '-output'));
    if isempty(out) || ~strcmp(words{out + 1}, names{i})
      error('line %d does not build %s: %s', i, names{i}, lines{i});
    end
    for w = words
      option = w{1};
      if option(1) == '''' && ~isempty(regexp(option, '^''(CXXFLAGS|COMPFLAGS)=\$\1 ', 'once'))
        continue;   % mex's documented varname=varvalue, extending the default
      end
      if any(strncmp(option, {'-I', '-L', '-l'}, 2))
        continue;
      end
      if option(1) ~= '-'
        if ~isempty(regexp(option, '\.(cpp|c|a)$', 'once')) && ~exist(option, 'file')
          error('line %d names %s, which does not exist', i, option);
        end
        continue;   % a file, or a folder after -outdir/-output
      end
      if ~any(strcmp(option, documented))
        error('line %d uses %s, which is not a documented mex option', i, option);
      end
    end
    if ~any(strcmp(words, '-R2017b'))
      error('line %d lacks -R2017b: %s', i, lines{i});
    end
    if any(strcmp(words, '-compatibleArrayDims')) ~= ~isempty(strfind(names{i}, '32'))
      error('line %d has -compatibleArrayDims on the wrong build: %s', i, lines{i});
    end
    if isfield(libraries, names{i})
      for folder = libraries.(names{i})
        for source = library_sources(root, folder{1})
          if ~any(strcmp(words, fullfile(root, folder{1}, source{1})))
            error('%s lacks %s/%s, which the %s library compiles', names{i}, folder{1}, source{1}, folder{1});
          end
        end
      end
    end
  end
  check_options();
  printf('matlab: build_mex prints %d mex lines with documented options only\n', numel(lines));
end

% Libraries installed elsewhere reach exactly the lines that link them,
% and a bad option is refused by name.
function check_options()
  cases = {
    {'glpklib', 'glpk_4_65'}, {'-lglpk_4_65'},                   {'bandmoor', 'bandmoor32', 'fvaengine', 'fvaloopless', 'fvaanalyses'}
    {'glpk', '/opt/glpk'},    {'-I/opt/glpk/include', '-L/opt/glpk/lib'}, {'bandmoor', 'bandmoor32', 'fvaengine', 'fvaloopless', 'fvaanalyses'}
    {'clp', '/opt/coin'},     {'-L/opt/coin/lib'},                {'bandwick', 'bandwick32', 'fvaengine', 'fvaloopless', 'fvaanalyses'}
    {'sbml', '/opt/sbml'},    {'-I/opt/sbml/include', '-L/opt/sbml/lib'}, {'readsbml', 'readjson', 'readmat'}
    {'zliblib', 'zlib'},      {'-lzlib'},                         {'readsbml', 'readjson', 'readmat'}
  };
  for i = 1:size(cases, 1)
    text = evalc('build_mex(''dryrun'', true, cases{i, 1}{:})');
    for line = strsplit(strtrim(text), "\n")
      words = regexp(line{1}, '''[^'']*''|\S+', 'match');
      name = words{find(strcmp(words, '-output')) + 1};
      has = all(ismember(cases{i, 2}, words));
      if has ~= any(strcmp(name, cases{i, 3}))
        error('build_mex with %s ''%s'': %s %s %s', cases{i, 1}{:}, name, ...
              ifelse_text(has, 'has', 'lacks'), strjoin(cases{i, 2}, ' '));
      end
    end
  end
  try
    build_mex('dryrun', true, 'glpk', 3);
    error('build_mex took a number as the folder of GLPK');
  catch failure
    if isempty(strfind(failure.message, '''glpk'''))
      error('build_mex refused a bad option without naming it: %s', failure.message);
    end
  end
end

function text = ifelse_text(condition, yes, no)
  if condition
    text = yes;
  else
    text = no;
  end
end

% The .cpp files of the one add_library(... STATIC ...) in FOLDER/CMakeLists.txt.
function sources = library_sources(root, folder)
  text = fileread(fullfile(root, folder, 'CMakeLists.txt'));
  block = regexp(text, 'add_library\(\w+ STATIC([^)]*)\)', 'tokens', 'once');
  if isempty(block)
    error('no static library in %s/CMakeLists.txt', folder);
  end
  sources = regexp(block{1}, '[\w]+\.cpp', 'match');
end
