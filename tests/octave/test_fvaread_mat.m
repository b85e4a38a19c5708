function test_fvaread_mat()
% fvaread on MAT files written the ways the COBRA and RAVEN toolboxes do,
% and the files it refuses.
  [folder, cleanup] = scratch_folder();  %#ok<ASGLU> removes the folder at the end
  base = struct('S', [-1 1 0; 0 -1 1], 'lb', [0; 0; 0], 'ub', [10; 10; 10], 'c', [0; 0; 1], ...
                'rxns', {{'A'; 'B'; 'C'}}, 'mets', {{'x'; 'y'}});

  % field changes                                      fields that must come out
  cases = {
    struct('osenseStr', 'min'),                         struct('osense', 1, 'csense', ['E'; 'E'], 'b', [0; 0])
    struct('osenseStr', 'MAX'),                         struct('osense', -1)
    struct('osense', 1, 'osenseStr', 'max'),            struct('osense', 1)
    struct('csense', 'EL'),                             struct('csense', ['E'; 'L'])
    struct('csense', ['E'; 'G']),                       struct('csense', ['E'; 'G'])
    struct('csense', {{'E', 'L'}}),                     struct('csense', ['E'; 'L'])
    struct('csense', {{'G'; 'E'}}),                     struct('csense', ['G'; 'E'])
    struct('rev', [0; 1; 0], 'lb', [0 -10 0]),          struct('lb', [0; -10; 0])
    struct('A', [-1 1 0; 0 -1 1; 1 0 0]),               struct('S', sparse(base.S))
    struct('subSystems', {{{'Glycolysis', 'Transport'}; {}; 'Other'}}), ...
                                                        struct('subSystems', {{'Glycolysis; Transport'; ''; 'Other'}})
    struct('rxns', ['A  '; 'BB '; 'CCC'], 'mets', ['x'; 'y']), ...
                                                        struct('rxns', {{'A'; 'BB'; 'CCC'}}, 'mets', {{'x'; 'y'}})
  };
  for i = 1:size(cases, 1)
    ihuman = base;                        % the variable name is not 'model'
    for name = fieldnames(cases{i, 1})'
      ihuman.(name{1}) = cases{i, 1}.(name{1});
    end
    file = fullfile(folder, sprintf('case%d.mat', i));
    save('-v7', file, 'ihuman');
    model = fvaread(file);
    want = cases{i, 2};
    for name = fieldnames(want)'
      assert(isequal(model.(name{1}), want.(name{1})), 'case %d: field %s', i, name{1});
    end
    assert(issparse(model.S) && isequal(full(model.S), base.S), 'case %d: S', i);
    assert(~isfield(model, 'rev') && ~isfield(model, 'A') && ~isfield(model, 'osenseStr'), ...
           'case %d: rev, A or osenseStr kept', i);
  end

  % A model given as A alone, and a struct beside the model that is not one.
  only_a = rmfield(base, 'S');
  only_a.A = base.S;
  options = struct('solver', 'glpk');
  save('-v7', fullfile(folder, 'only_a.mat'), 'only_a', 'options');
  model = fvaread(fullfile(folder, 'only_a.mat'));
  assert(isequal(full(model.S), base.S) && ~isfield(model, 'A'), 'A alone is not taken as S');
  r = fva(model, 'percent', 100);
  expect_close(r.objective, 10, 1e-9, 'optimum of the model read');

  % Files that are refused, each with the reason.
  first = base;
  second = base;
  save('-v7', fullfile(folder, 'two.mat'), 'first', 'second');
  numbers = magic(3);
  save('-v7', fullfile(folder, 'none.mat'), 'numbers');
  sideways = base;
  sideways.osenseStr = 'sideways';
  save('-v7', fullfile(folder, 'sideways.mat'), 'sideways');
  badsense = base;
  badsense.csense = {'E', 'LE'};
  save('-v7', fullfile(folder, 'badsense.mat'), 'badsense');
  folder_named_mat = fullfile(folder, 'folder.mat');
  mkdir(folder_named_mat);
  fid = fopen(fullfile(folder, 'text.mat'), 'w');
  fprintf(fid, 'not a MAT file\n');
  fclose(fid);
  refused = {
    % arguments                                     words of the message
    {fullfile(folder, 'two.mat')},                  'several model structs (first, second)'
    {fullfile(folder, 'none.mat')},                 'no model struct (its variables: numbers)'
    {fullfile(folder, 'sideways.mat')},             'osenseStr is ''sideways'''
    {fullfile(folder, 'badsense.mat')},             'not of single characters'
    {fullfile(folder, 'text.mat')},                 'not a readable MAT file'
    {fullfile(folder, 'missing.mat')},              'no such file'
    {folder_named_mat},                             'is a folder, not a model file'
    {fullfile(folder, 'only_a.mat'), 'stripPrefixes', false}, 'options apply to SBML files only'
    {which('fvaread')},                             'unknown kind of model file'
  };
  for i = 1:size(refused, 1)
    try
      fvaread(refused{i, 1}{:});
      error('refused case %d: read without an error', i);
    catch err
      assert(~isempty(strfind(err.message, refused{i, 2})), 'refused case %d: "%s"', i, ...
             err.message);
      assert(~isempty(strfind(err.message, refused{i, 1}{1})), 'refused case %d: no file name', i);
    end
  end
  read_beside_a_large_variable(folder, base);
end

% A small file whose other variable inflates to 384 MB: fvaread reads the
% model alone, in a child Octave whose address space is limited to what
% it holds plus 150 MB (load of the whole file would need the 384 MB).
function read_beside_a_large_variable(folder, base)
  if system('command -v prlimit > /dev/null') ~= 0
    error('prlimit (util-linux) is needed to limit the child');
  end
  file = fullfile(folder, 'beside.mat');
  samples = zeros(8192, 6144);
  model = base;
  save('-v7', file, 'samples', 'model');
  clear samples;
  small = fullfile(folder, 'case1.mat');
  child = sprintf(['addpath(''%s'', ''%s''); fvaread(''%s'');' ...
                   'status = fileread(''/proc/self/status'');' ...
                   'kb = sscanf(regexp(status, ''VmSize:\\s*(\\d+)'', ''tokens'', ''once''){1}, ''%%d'');' ...
                   'system(sprintf(''prlimit --pid %%d --as=%%d:'', getpid(), (kb + 150000) * 1024));' ...
                   'm = fvaread(''%s''); printf(''read %%d reactions\\n'', numel(m.rxns));'], ...
                  fileparts(which('fvaread')), fileparts(which('readmat')), small, file);
  [~, text] = system(sprintf('octave-cli --norc --no-history --quiet --eval "%s" 2>&1', child));
  assert(~isempty(strfind(text, 'read 3 reactions')), ...
         'fvaread beside a large variable, under a memory limit: %s', text);
end
