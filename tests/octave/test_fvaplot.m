function test_fvaplot()
% fvaplot writes the picture each option asks for, in the format of the
% file's extension, and draws results with nothing to draw.
  s = load(fullfile(models_dir(), 'e_coli_core.mat'));
  model = s.model;
  r = fva(model, 'percent', 90);       % the band of the held objective is wide
  folder = tempname();
  mkdir(folder);
  cleanup = onCleanup(@() remove_folder(folder));   %#ok<NASGU>
  check_sizes(r, folder);
  check_options(r, model, folder);
  check_nothing_to_draw(folder);
  check_groups(folder);
  check_refusals(r, model, folder);
end

function check_sizes(r, folder)
  r.max(1) = Inf;                       % an unbounded range and a missing
  r.min(2) = NaN;                       % result are drawn too
  cases = {
    % options                                   width height
    {},                                         800   950     % 40 of 95 shown
    {'count', 5, 'order', 'asked'},             800   300
    {'size', [641 333]},                        641   333
    {'count', 95},                              800   2050
  };
  for i = 1:size(cases, 1)
    file = fullfile(folder, sprintf('ranges%d.png', i));
    fvaplot(r, 'file', file, cases{i, 1}{:});
    info = imfinfo(file);
    assert(isequal([info.Width info.Height], [cases{i, 2:3}]), 'size case %d: %d x %d', i, ...
           info.Width, info.Height);
  end
end

function check_options(r, model, folder)
  % Each option against what it must put into the picture: colours that
  % must (or must not) be there, texts among the figure's, and the file.
  anaerobic = model;
  anaerobic.lb(strcmp(model.rxns, 'EX_o2_e')) = 0;
  r2 = fva(anaerobic, 'percent', 90);
  at100 = fva(model, 'percent', 100);   % every range but the loop's a sliver
  unbounded = r;
  unbounded.max(1) = Inf;
  unbounded.min(2) = -Inf;
  unbounded.min(3) = NaN;
  blue = [41 102 179];                  % the first result's bars
  orange = [230 115 26];                % the second's
  grey = [232 232 232];                 % the bounds
  yellow = [255 237 158];               % the objective's band
  margin = [246 246 246];               % the clip margins
  cases = {
    % file         results   options                               colours in   colours out      texts
    'plain.png',   {r},      {},                                   {blue, margin}, {grey, yellow, orange}, {'1000', 'flux (mmol gDW^{-1} h^{-1})'}
    'model.pdf',   {r},      {'model', model},                     {blue, grey, yellow}, {orange}, {'objective', 'flux bounds', '0.787 to 0.874'}
    'overlay.svg', {r, r2},  {'model', model, 'names', {'with O2', 'without'}}, {blue, orange, yellow}, {}, {'with O2', 'without'}
    'all.png',     {r},      {'range', 'all'},                     {blue},         {margin},        {}
    'range.png',   {r},      {'range', [-10 10], 'count', 10},     {blue, margin}, {},              {'-68.6', '1000', '34.8 to 59.4'}
    'inf.png',     {unbounded}, {'order', 'asked', 'count', 4},    {blue, margin}, {},              {'Inf', '-Inf', 'no result'}
    'optimum.png', {at100},  {'model', model},                     {blue, yellow}, {},              {'0.874', '995'}
    'units.png',   {r},      {'units', 'mol s^{-1}'},              {blue},         {},              {'flux (mol s^{-1})'}
    'own.png',     {r},      {'model', with_units(model)},         {blue, grey},   {},              {'flux (mmol h^{-1})'}
    'PLOT.PNG',    {r},      {'count', 3},                         {blue},         {},              {}
  };
  for i = 1:size(cases, 1)
    file = fullfile(folder, cases{i, 1});
    fig = fvaplot(cases{i, 2}{:}, file, cases{i, 3}{:});
    words = figure_texts(fig);
    close(fig);
    image = read_back(file);
    assert(size(image, 2) == 800, 'case %s: %d pixels wide', cases{i, 1}, size(image, 2));
    for c = cases{i, 4}
      assert(has_colour(image, c{1}), 'case %s: colour %s missing', cases{i, 1}, mat2str(c{1}));
    end
    for c = cases{i, 5}
      assert(~has_colour(image, c{1}), 'case %s: colour %s drawn', cases{i, 1}, mat2str(c{1}));
    end
    for t = cases{i, 6}
      assert(any(strcmp(words, t{1})), 'case %s: no text ''%s''', cases{i, 1}, t{1});
    end
  end
end

function model = with_units(model)
  model.fluxUnits = 'mmol h^{-1}';
end

function check_nothing_to_draw(folder)
  % An infeasible model (every value NaN) and an empty reaction list draw,
  % and say what there is not.
  s = load(fullfile(models_dir(), 'mini.mat'));
  infeasible = fva(s.model, 'errors', false);
  assert(all(isnan(infeasible.min)), 'mini should have no result');
  empty = struct('rxns', {cell(0, 1)}, 'min', zeros(0, 1), 'max', zeros(0, 1));
  cases = {
    % file             results              options              text
    'nothing1.png',    {infeasible},        {},                  infeasible.status.message
    'nothing2.png',    {infeasible},        {'model', s.model},  'no result'
    'nothing3.png',    {empty},             {},                  'no reactions to show'
    'nothing4.svg',    {empty, infeasible}, {},                  'no result'
  };
  for i = 1:size(cases, 1)
    file = fullfile(folder, cases{i, 1});
    fig = fvaplot(cases{i, 2}{:}, file, cases{i, 3}{:});
    words = figure_texts(fig);
    close(fig);
    read_back(file);
    assert(any(strcmp(words, cases{i, 4})), 'case %s: no text ''%s''', cases{i, 1}, cases{i, 4});
  end
end

function check_groups(folder)
  % A small network with subSystems: reactions under a heading each, a
  % group where its first (widest) reaction is; 'none' turns it off.
  model = chain_model();
  r = fva(model, 'percent', 90);
  cases = {
    % options                                  tick labels, top to bottom
    {},                                        {'', 'EX_a', 'EX_c', '', 'R_ab', 'R_as', 'R_bc', '', 'R_bd'}
    {'group', 'none', 'count', 4},             {'EX_a', 'R_ab', 'R_bd', 'EX_c'}   % the objective stays
    {'order', 'asked', 'group', 'subsystem'},  {'', 'R_bd', '', 'EX_a', 'EX_c', '', 'R_ab', 'R_as', 'R_bc'}
    {'order', 'asked', 'count', 1},            {'R_bd'}       % none named: no heading
  };
  for i = 1:size(cases, 1)
    file = fullfile(folder, sprintf('groups%d.png', i));
    fig = fvaplot(r, file, 'model', model, cases{i, 1}{:});
    ax = main_axes(fig);
    labels = strrep(cellstr(get(ax, 'YTickLabel')), '\', '');
    words = figure_texts(fig);
    close(fig);
    read_back(file);
    assert(isequal(labels(:)', cases{i, 2}), 'groups case %d: %s', i, strjoin(labels', ' '));
    headings = any(strcmp(words, 'Glycolysis')) && any(strcmp(words, '(no subsystem)'));
    assert(headings == any(cellfun(@isempty, cases{i, 2})), 'groups case %d: headings', i);
  end
end

function model = chain_model()
  % a -> b -> c, with side exits from a and b; a taken up, c given off.
  model.rxns = {'R_bd'; 'EX_a'; 'R_ab'; 'R_as'; 'R_bc'; 'EX_c'};
  model.S = sparse([ 0  1 -1 -1  0  0      % a
                    -1  0  1  0 -1  0      % b
                     0  0  0  0  1 -1]);   % c
  model.lb = zeros(6, 1);
  model.ub = [2; 11; 20; 1.5; 20; 8];
  model.c = [0; 0; 0; 0; 0; 1];
  model.subSystems = {''; 'Exchange'; 'Glycolysis'; 'Glycolysis'; {'Glycolysis'}; 'Exchange'};
end

function check_refusals(r, model, folder)
  file = fullfile(folder, 'refused.png');
  bad = model;
  bad.lb = bad.lb(1:3);
  short = r;
  short.max = short.max(1:3);
  cases = {
    % arguments                                  identifier         words in the message
    {r, fullfile(folder, 'x.jpg')},              'fvaplot:badOption', '.png, .pdf or .svg'
    {r, fullfile(folder, 'x')},                  'fvaplot:badOption', '.png, .pdf or .svg'
    {r, file, 'range', [5 1]},                   'fvaplot:badOption', 'range'
    {r, file, 'range', 'wide'},                  'fvaplot:badOption', 'range'
    {r, file, 'group', 'subsystem', 'model', model}, 'fvaplot:badOption', 'subSystems'
    {r, file, 'names', {'one', 'two'}},          'fvaplot:badOption', '1 names'
    {r, file, 'model', bad},                     'fvaplot:badModel',  'model.lb must hold 95'
    {r, file, 'model', struct('rxns', {{'X'}})}, 'fvaplot:badModel',  'None of the results'''
    {short, file},                               'fvaplot:badResult', '95 ids, 95 minima, 3 maxima'
    {struct('rxns', 1), file},                   'fvaplot:badResult', 'rxns, min and max'
    {r, fullfile(folder, 'no', 'such', 'x.png')}, 'fvaplot:failed', fullfile('no', 'such')
    {r, r, r, file},                             'fvaplot:badResult', 'at most two results'
    {r, file, 'colour', 'red'},                  'fvaplot:badOption', 'Unknown option ''colour'''
  };
  figures = findall(0, 'type', 'figure');
  for i = 1:size(cases, 1)
    try
      fvaplot(cases{i, 1}{:});
      error('test:noError', 'refusal case %d passed', i);
    catch err
      assert(strcmp(err.identifier, cases{i, 2}), 'refusal case %d: %s (%s)', i, ...
             err.identifier, err.message);
      assert(~isempty(strfind(err.message, cases{i, 3})), 'refusal case %d: %s', i, err.message);
    end
  end
  assert(~exist(file, 'file'), 'a refused call wrote its file');
  assert(numel(findall(0, 'type', 'figure')) == numel(figures), 'a failed call left its figure open');
end

% ------------------------------------------------------------- helpers --

function image = read_back(file)
  % The file as an RGB image, after checking its format's first bytes;
  % PDF and SVG are rendered by poppler and librsvg.
  fid = fopen(file, 'r');
  assert(fid > 0, 'no file %s', file);
  head = fread(fid, 64, 'uint8=>char')';
  fclose(fid);
  info = dir(file);
  assert(info.bytes > 2000, '%s holds only %d bytes', file, info.bytes);
  [~, ~, ext] = fileparts(lower(file));
  switch ext
    case '.png'
      assert(strncmp(head, [char(137) 'PNG'], 4), '%s is not a PNG', file);
      png = file;
    case '.pdf'
      assert(strncmp(head, '%PDF-', 5), '%s is not a PDF', file);
      png = render(sprintf('pdftoppm -png -r 72 -singlefile "%s" "%s"', file, file), [file '.png']);
    case '.svg'
      assert(~isempty(strfind(head, '<?xml')) && svg_root(file), '%s is not an SVG', file);
      png = render(sprintf('rsvg-convert -o "%s.png" "%s"', file, file), [file '.png']);
  end
  image = imread(png);
  assert(size(image, 1) >= 50 && size(image, 2) >= 50 && size(image, 3) == 3, ...
         '%s reads back as %s', file, mat2str(size(image)));
end

function ok = svg_root(file)
  words = fileread(file);
  ok = ~isempty(regexp(words, '<svg[^>]*viewBox="0 0 \d+ \d+"', 'once')) ...
       && ~isempty(strfind(words, '</svg>'));
end

function png = render(command, png)
  [status, output] = system(command);
  assert(status == 0, 'could not render (%s): %s', command, output);
end

function yes = has_colour(image, rgb)
  % A small bar's worth of pixels within 3 levels of the colour (lines and
  % the edges of text blend into a few).
  close = abs(double(image(:, :, 1)) - rgb(1)) <= 3 & abs(double(image(:, :, 2)) - rgb(2)) <= 3 ...
          & abs(double(image(:, :, 3)) - rgb(3)) <= 3;
  yes = nnz(close) >= 150;
end

function words = figure_texts(fig)
  % Every text of the figure, its labels included.
  words = {};
  for h = findall(fig, 'type', 'text')'
    s = get(h, 'String');
    words = [words, cellstr(s)];         %#ok<AGROW>
  end
end

function ax = main_axes(fig)
  all = findall(fig, 'type', 'axes');
  ax = all(strcmp(get(all, 'Visible'), 'on'));
end

function remove_folder(folder)
  confirm_recursive_rmdir(false, 'local');
  rmdir(folder, 's');
end
