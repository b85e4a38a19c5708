function test_fvaplot()
% fvaplot writes the picture each option asks for, in the format of the
% file's extension and at the size and resolution asked, keeps its text
% inside the picture, chooses the reactions it says it chose, and draws
% results with nothing to draw.
  s = load(fullfile(models_dir(), 'e_coli_core.mat'));
  model = s.model;
  r = fva(model, 'percent', 90);       % the band of the held objective is wide
  folder = tempname();
  mkdir(folder);
  cleanup = onCleanup(@() remove_folder(folder));   %#ok<NASGU>
  check_sizes(r, folder);
  check_text_inside(folder);
  check_narrowed(folder);
  check_labels(folder);
  check_options(r, model, folder);
  check_nothing_to_draw(folder);
  check_groups(folder);
  check_refusals(r, model, folder);
end

function check_sizes(r, folder)
  % The figure is 'size' at 100 pixels per inch (default 6.5 inches wide,
  % high enough for its rows); a PNG has 'resolution' / 100 as many
  % pixels, a PDF page is the figure in inches.
  r.max(1) = Inf;                       % an unbounded range and a missing
  r.min(2) = NaN;                       % result are drawn too
  cases = {
    % file         options                                       width height
    'size1.png',   {},                                           1950  2415    % 40 of 95 shown, 300 dpi
    'size2.png',   {'count', 5, 'order', 'asked', 'resolution', 100}, 650  250
    'size3.png',   {'size', [641 333], 'resolution', 100},       641   333
    'size4.png',   {'size', [641 333]},                          1923  999
    'size5.png',   {'count', 95, 'resolution', 72},              468   1253
    'size6.pdf',   {'size', [650 400]},                          468   288     % points
    'size7.pdf',   {'count', 10},                                468   212
  };
  for i = 1:size(cases, 1)
    file = fullfile(folder, cases{i, 1});
    fvaplot(r, 'file', file, cases{i, 2}{:});
    got = image_size(file);
    assert(isequal(got, [cases{i, 3:4}]), 'size case %s: %d x %d', cases{i, 1}, got);
  end
end

function got = image_size(file)
  % A PNG's pixels, a PDF page's points.
  [~, ~, ext] = fileparts(file);
  if strcmp(ext, '.png')
    info = imfinfo(file);
    got = [info.Width, info.Height];
    return
  end
  [status, output] = system(sprintf('pdfinfo "%s"', file));
  assert(status == 0, 'pdfinfo %s: %s', file, output);
  got = sscanf(regexp(output, 'Page size:\s*[\d.]+ x [\d.]+', 'match', 'once'), ...
               'Page size: %f x %f')';
end

function check_text_inside(folder)
  % Whatever the size, count and labels, nothing runs off the figure: its
  % outer two pixels all round are white. e_coli_core's SBML has names
  % and subsystems; the objective's id is its longest, the 1000s of the
  % FRD7/SUCDi loop are written in the right margin, and iJO1366's
  % objective has a longer id still.
  model = fvaread(fullfile(models_dir(), 'source', 'e_coli_core.xml.gz'));
  r = fva(model, 'percent', 90);
  big = load(fullfile(models_dir(), 'iJO1366.mat'));
  r_big = fva(big.model, 'percent', 90, 'progress', false);
  cases = {
    % result  model      options
    r,        model,     {'count', 15, 'size', [700 500], 'order', 'widest'}
    r,        model,     {'count', 15, 'size', [1600 900], 'order', 'widest', 'resolution', 100}
    r,        model,     {'labels', 'names', 'resolution', 150}
    r,        model,     {'labels', 'names', 'size', [300 250], 'order', 'widest'}
    r,        model,     {'size', [420 900], 'count', 95, 'range', [-5 5]}
    r_big,    big.model, {'count', 60, 'size', [500 400], 'resolution', 100}
    r_big,    big.model, {'order', 'widest', 'count', 8, 'size', [700 200], 'resolution', 150}
  };
  for i = 1:size(cases, 1)
    file = fullfile(folder, sprintf('inside%d.png', i));
    fvaplot(cases{i, 1}, file, 'model', cases{i, 2}, cases{i, 3}{:});
    image = imread(file);
    edge = [reshape(image([1 2 end-1 end], :, :), [], 3); reshape(image(:, [1 2 end-1 end], :), [], 3)];
    assert(all(edge(:) == 255), 'inside case %d: %d pixels of the edge are not white', i, ...
           nnz(any(edge < 255, 2)));
  end
end

function check_narrowed(folder)
  % The default order given the model: the ranges the optimum narrows,
  % by how much (weighted by reach), first; not one that still runs to
  % the widest bound, nor a direction alone, nor what the bounds fix, nor
  % a blocked reaction. A range on one side of zero is measured against
  % its bounds on that side (oneway: 250, half: 316). The objective is
  % shown whatever its score.
  r.rxns = {'free'; 'direction'; 'trace'; 'fixed'; 'blocked'; 'narrow'; 'half'; 'oneway'; 'obj'};
  r.min =  [-1000;  0;           0.001;   5;       0;         40;       -20;    0;        0.8];
  r.max =  [ 995;   1000;        0.002;   5;       0;         60;       400;    500;      0.9];
  r.percent = 90;
  model.rxns = r.rxns;
  model.lb = [-1000; -1000; 0; 5; -1000; -1000; -1000; -1000; 0];
  model.ub = [ 1000;  1000; 1000; 5; 1000; 1000; 1000; 1000; 1000];
  model.c = [0; 0; 0; 0; 0; 0; 0; 0; 1];
  chosen = 'the optimum narrows most within their bounds';
  cases = {
    % options                        labels, top to bottom                words under the title
    {},                              {'half', 'oneway', 'narrow', 'obj', 'trace'}, ['5 of 9 reactions: those ' chosen]
    {'count', 2},                    {'half', 'obj'},                    ['2 of 9 reactions: those ' chosen]
    {'order', 'widest', 'count', 3}, {'free', 'direction', 'obj'},       '3 of 9 reactions: the widest ranges'
  };
  for i = 1:size(cases, 1)
    fig = fvaplot(r, fullfile(folder, 'narrowed.png'), 'model', model, 'resolution', 50, ...
                  cases{i, 1}{:});
    labels = strrep(cellstr(get(main_axes(fig), 'YTickLabel')), '\', '');
    words = figure_texts(fig);
    close(fig);
    assert(isequal(labels(:)', cases{i, 2}), 'narrowed case %d: %s', i, strjoin(labels', ' '));
    assert(any(strcmp(words, cases{i, 3})), 'narrowed case %d: no ''%s''', i, cases{i, 3});
    assert(any(strcmp(words, 'Flux ranges at 90 % of the optimum')), 'narrowed case %d: title', i);
  end
  % On a genome-scale model no range shown runs to the 1000 of no bound.
  s = load(fullfile(models_dir(), 'iJO1366.mat'));
  big = fva(s.model, 'percent', 90, 'progress', false);
  fig = fvaplot(big, fullfile(folder, 'iJO1366.png'), 'model', s.model, 'resolution', 50);
  labels = strrep(cellstr(get(main_axes(fig), 'YTickLabel')), '\', '');
  close(fig);
  [~, at] = ismember(labels(~cellfun(@isempty, labels)), big.rxns);
  assert(numel(at) == 40 && all(at > 0), 'iJO1366: %d rows shown', numel(at));
  reach = max(abs([big.min(at), big.max(at)]), [], 2);
  assert(all(reach < 990), 'iJO1366 shows %s, which runs to %g', ...
         big.rxns{at(find(reach >= 990, 1))}, max(reach));
end

function check_labels(folder)
  % Labels by name: the result's rxnNames before the model's, the id where
  % neither names a reaction, a long name cut after a word, the id after
  % names that read the same.
  r.rxns = {'A'; 'B'; 'C'; 'D'; 'E'};
  r.min = [1; 2; 3; 4; 5];
  r.max = [2; 4; 6; 8; 10];
  model.rxns = r.rxns;
  model.rxnNames = {'alpha'; 'beta'; ''; 'transport'; 'transport'};
  named = r;
  named.rxnNames = {'own alpha'; repmat('very long name ', 1, 8); ''; ''; 'transport'};
  cut = 'very long name( very long name)*( very| very long)?\.\.\.';   % ends after a word
  cases = {
    % result  options                             labels in the order of r, as patterns
    r,        {'model', model},                   {'alpha', 'beta', 'C', 'transport \(D\)', 'transport \(E\)'}
    named,    {},                                 {'own alpha', cut, 'C', 'D', 'transport'}
    named,    {'model', model},                   {'own alpha', cut, 'C', 'transport \(D\)', 'transport \(E\)'}
    r,        {'model', model, 'labels', 'ids'},  {'A', 'B', 'C', 'D', 'E'}
  };
  for i = 1:size(cases, 1)
    fig = fvaplot(cases{i, 1}, fullfile(folder, 'labels.png'), 'labels', 'names', ...
                  'order', 'asked', 'resolution', 50, cases{i, 2}{:});
    labels = strrep(cellstr(get(main_axes(fig), 'YTickLabel')), '\', '');
    close(fig);
    matched = cellfun(@(label, pattern) ~isempty(regexp(label, ['^' pattern '$'], 'once')), ...
                      labels(:)', cases{i, 3});
    assert(numel(labels) == 5 && all(matched), 'labels case %d: %s', i, strjoin(labels', ' | '));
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
    'optimum.png', {at100},  {'model', model, 'order', 'widest'},  {blue, yellow}, {},              {'0.874', '995'}
    'units.png',   {r},      {'units', 'mol s^{-1}'},              {blue},         {},              {'flux (mol s^{-1})'}
    'own.png',     {r},      {'model', with_units(model)},         {blue, grey},   {},              {'flux (mmol h^{-1})'}
    'PLOT.PNG',    {r},      {'count', 3},                         {blue},         {},              {}
  };
  for i = 1:size(cases, 1)
    file = fullfile(folder, cases{i, 1});
    fig = fvaplot(cases{i, 2}{:}, file, 'resolution', 100, cases{i, 3}{:});
    words = figure_texts(fig);
    close(fig);
    image = read_back(file);
    widths = struct('png', 650, 'pdf', 468, 'svg', 650);    % pixels, points, pixels
    [~, ~, ext] = fileparts(lower(file));
    assert(size(image, 2) == widths.(ext(2:end)), 'case %s: %d pixels wide', cases{i, 1}, ...
           size(image, 2));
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
  % and say what there is not: once in a row where no result has a range,
  % with no percent in the key for a result that has none.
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
    rows = numel(get(main_axes(fig), 'YTick'));
    close(fig);
    read_back(file);
    assert(any(strcmp(words, cases{i, 4})), 'case %s: no text ''%s''', cases{i, 1}, cases{i, 4});
    assert(sum(strcmp(words, 'no result')) <= rows, 'case %s: %d notes in %d rows', cases{i, 1}, ...
           sum(strcmp(words, 'no result')), rows);
    assert(isempty(regexp(strjoin(words, ' '), 'NaN', 'once')), 'case %s: NaN written', cases{i, 1});
  end
end

function check_groups(folder)
  % A small network with subSystems: reactions under a heading each, a
  % group where its first (widest) reaction is; 'none' turns it off. The
  % subSystems a result carries group it without the model.
  model = chain_model();
  r = fva(model, 'percent', 90);
  carried = r;
  carried.subSystems = model.subSystems;
  with_model = {'model', model};
  cases = {
    % result   options                                                 tick labels, top to bottom
    r,         [with_model, {'order', 'widest'}],                      {'', 'EX_a', 'EX_c', '', 'R_ab', 'R_as', 'R_bc', '', 'R_bd'}
    r,         [with_model, {'group', 'none', 'count', 4, 'order', 'widest'}], {'EX_a', 'R_ab', 'R_bd', 'EX_c'}   % the objective stays
    r,         [with_model, {'order', 'asked', 'group', 'subsystem'}], {'', 'R_bd', '', 'EX_a', 'EX_c', '', 'R_ab', 'R_as', 'R_bc'}
    r,         [with_model, {'order', 'asked', 'count', 1}],           {'R_bd'}       % none named: no heading
    carried,   {'order', 'asked', 'group', 'subsystem'},               {'', 'R_bd', '', 'EX_a', 'EX_c', '', 'R_ab', 'R_as', 'R_bc'}
  };
  for i = 1:size(cases, 1)
    file = fullfile(folder, sprintf('groups%d.png', i));
    fig = fvaplot(cases{i, 1}, file, 'resolution', 100, cases{i, 2}{:});
    ax = main_axes(fig);
    labels = strrep(cellstr(get(ax, 'YTickLabel')), '\', '');
    words = figure_texts(fig);
    close(fig);
    read_back(file);
    assert(isequal(labels(:)', cases{i, 3}), 'groups case %d: %s', i, strjoin(labels', ' '));
    headings = any(strcmp(words, 'Glycolysis')) && any(strcmp(words, '(no subsystem)'));
    assert(headings == any(cellfun(@isempty, cases{i, 3})), 'groups case %d: headings', i);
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
  few_names = model;
  few_names.rxnNames = {'one name'};
  few_subsystems = r;
  few_subsystems.subSystems = {'Glycolysis'};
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
    {r, file, 'resolution', 5},                  'fvaplot:badOption', 'resolution must be'
    {r, file, 'resolution', [100 100]},          'fvaplot:badOption', 'resolution must be'
    {r, file, 'order', 'largest'},               'fvaplot:badOption', 'order must be'
    {r, file, 'order', 'narrowed'},              'fvaplot:badOption', 'needs the model option'
    {r, file, 'labels', 'both'},                 'fvaplot:badOption', 'labels must be'
    {r, file, 'labels', 'names', 'model', few_names}, 'fvaplot:badModel', 'rxnNames, one name per id'
    {r, file, 'labels', 'names'},                'fvaplot:badOption', 'needs reaction names'
    {few_subsystems, file},                      'fvaplot:badResult', 'result 1.subSystems must name'
    {r, file, 'group', 'subsystem'},             'fvaplot:badOption', 'needs subSystems'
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
