function test_fva_examples()
% Every example in the help texts of the functions that make puts on the
% path, and every Octave block of the README, runs as written from the
% repository's root (here a scratch folder that links to its models, demo
% and build), in an Octave of its own; every model file that a help text
% names exists.
  octaveFolder = fileparts(which('fva'));
  root = canonicalize_file_name(fullfile(fileparts(mfilename('fullpath')), '..', '..'));
  [folder, cleanup] = scratch_folder();  %#ok<ASGLU> removes the folder at the end
  for link = {'models', 'demo'}
    system(sprintf('ln -s "%s" "%s"', fullfile(root, link{1}), fullfile(folder, link{1})));
  end
  system(sprintf('ln -s "%s" "%s"', fileparts(octaveFolder), fullfile(folder, 'build')));
  mkdir(fullfile(folder, 'docs'));

  blocks = {};
  where = {};
  for file = dir(fullfile(octaveFolder, '*.m'))'
    text = help_text(fullfile(octaveFolder, file.name));
    for name = regexp(text, '''(models/[^'']+)''', 'tokens')
      assert(exist(fullfile(root, name{1}{1}), 'file') == 2, '%s names %s, which does not exist', ...
             file.name, name{1}{1});
    end
    found = example_blocks(text);
    blocks = [blocks, found];                                          %#ok<AGROW>
    where = [where, repmat({['help ' file.name]}, 1, numel(found))];   %#ok<AGROW>
  end
  found = readme_blocks(fileread(fullfile(root, 'README.md')));
  blocks = [blocks, found];
  where = [where, repmat({'README'}, 1, numel(found))];
  check_overview(octaveFolder);

  % Each block in a file of its own, run by a child in a workspace of its
  % own, with figures off screen; the child says which failed.
  for i = 1:numel(blocks)
    fid = fopen(fullfile(folder, sprintf('block_%02d.txt', i)), 'w');
    fprintf(fid, '%s', blocks{i});
    fclose(fid);
  end
  child = fullfile(folder, 'run_blocks.m');
  fid = fopen(child, 'w');
  fprintf(fid, ['1;\nfunction run_block(file)\n  evalc(fileread(file));\nend\n' ...
                'addpath(''%s''); addpath(''%s''); set(0, ''defaultfigurevisible'', ''off'');\n' ...
                'for i = 1:%d\n  file = sprintf(''block_%%02d.txt'', i);\n' ...
                '  try, run_block(file); printf(''ran %%d\\n'', i);\n' ...
                '  catch failure, printf(''failed %%d: %%s\\n'', i, failure.message); end\n' ...
                '  close all\nend\n'], octaveFolder, fullfile(root, 'demo'), numel(blocks));
  fclose(fid);
  [~, out] = system(sprintf('cd "%s" && octave-cli --norc --no-history --quiet run_blocks.m 2>&1', ...
                            folder));
  for i = 1:numel(blocks)
    failed = regexp(out, sprintf('failed %d: ([^\\n]*)', i), 'tokens', 'once');
    assert(isempty(failed), '%s: the example fails (%s):\n%s', where{i}, strjoin(failed, ''), ...
           blocks{i});
    assert(~isempty(regexp(out, sprintf('ran %d\\n', i), 'once')), ...
           '%s: the example did not run (%s):\n%s', where{i}, out, blocks{i});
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
  % from an earlier one), but the package's, which the package test
  % installs, and the MATLAB route's, which tests/matlab/run lays out and
  % runs.
  blocks = {};
  for section = strsplit(text, "\n## ")
    code = regexp(section{1}, '```matlab\n(.*?)```', 'tokens');
    code = strjoin(cellfun(@(b) b{1}, code, 'UniformOutput', false), '');
    if ~isempty(code) && isempty(strfind(code, 'pkg install')) && isempty(strfind(code, 'quarvel_setup'))
      blocks{end + 1} = code;  %#ok<AGROW>
    end
  end
end
