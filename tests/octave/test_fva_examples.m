function test_fva_examples()
% Every example in the help texts of the functions that make puts on the
% path, and every Octave block of the README, runs as written from the
% repository's root (here a scratch folder that links to its models, demo
% and build); every model file that a help text names exists.
  octaveFolder = fileparts(which('fva'));
  root = fullfile(fileparts(mfilename('fullpath')), '..', '..');
  [folder, cleanup] = scratch_folder();  %#ok<ASGLU> removes the folder at the end
  for link = {'models', 'demo'}
    system(sprintf('ln -s "%s" "%s"', canonicalize_file_name(fullfile(root, link{1})), ...
                   fullfile(folder, link{1})));
  end
  system(sprintf('ln -s "%s" "%s"', fileparts(octaveFolder), fullfile(folder, 'build')));
  mkdir(fullfile(folder, 'docs'));
  here = pwd();
  back = onCleanup(@() cd(here));  %#ok<NASGU>
  cd(folder);
  saved = path();
  restore = onCleanup(@() path(saved));  %#ok<NASGU>
  addpath(fullfile(root, 'demo'));
  shown = get(0, 'defaultfigurevisible');
  set(0, 'defaultfigurevisible', 'off');
  hide = onCleanup(@() set(0, 'defaultfigurevisible', shown));  %#ok<NASGU>

  for file = dir(fullfile(octaveFolder, '*.m'))'
    text = help_text(fullfile(octaveFolder, file.name));
    for name = regexp(text, '''(models/[^'']+)''', 'tokens')
      assert(exist(name{1}{1}, 'file') == 2, '%s names %s, which does not exist', file.name, ...
             name{1}{1});
    end
    for block = example_blocks(text)
      run_block(block{1}, sprintf('help %s', file.name));
      path(saved);
      addpath(fullfile(root, 'demo'));
    end
  end
  check_overview(octaveFolder);
  for block = readme_blocks(fileread(fullfile(root, 'README.md')))
    run_block(block{1}, 'README');
    path(saved);
    close all
  end
end

function check_overview(octaveFolder)
  % help quarvel lists every function that make puts on the path.
  overview = help('quarvel');
  files = [dir(fullfile(octaveFolder, '*.m')); dir(fullfile(octaveFolder, '*.mex'))];
  for file = files'
    [~, name] = fileparts(file.name);
    assert(any(strcmp(name, {'quarvel', 'Contents'})) || ...
           ~isempty(regexp(overview, ['\<' name '\>'], 'once')), 'help quarvel does not list %s', name);
  end
end

function text = help_text(file)
  % The leading comment of an M file, without its percent signs.
  lines = strsplit(fileread(file), "\n");
  first = find(strncmp(lines, '%', 1), 1);
  last = first - 1 + find(~strncmp(lines(first:end), '%', 1), 1) - 1;
  text = strjoin(regexprep(lines(first:last), '^%', ''), "\n");
end

function blocks = example_blocks(text)
  % The indented lines under each "Example" heading, up to a blank line.
  blocks = regexp(text, 'Example[^\n]*:\n((?: {4,}[^\n]*\n)+)', 'tokens');
  blocks = cellfun(@(b) b{1}, blocks, 'UniformOutput', false);
end

function blocks = readme_blocks(text)
  % Its matlab blocks, those of a section together (a later block goes on
  % from an earlier one), but the package's, which the package test installs.
  blocks = {};
  for section = strsplit(text, "\n## ")
    code = regexp(section{1}, '```matlab\n(.*?)```', 'tokens');
    code = strjoin(cellfun(@(b) b{1}, code, 'UniformOutput', false), '');
    if ~isempty(code) && isempty(strfind(code, 'pkg install'))
      blocks{end + 1} = code;  %#ok<AGROW>
    end
  end
end

function run_block(code, where)
  try
    evalc(code);
  catch failure
    error('%s: the example fails (%s):\n%s', where, failure.message, code);
  end
end
