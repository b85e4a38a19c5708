function test_fva_labels()
% fva keeps the model's reaction names and subsystems, one per listed
% reaction, so that fvawrite and fvashow need the model no more; labels
% that cannot be one text per reaction are refused in words.
  model = struct('S', sparse([1 -1 0; 0 1 -1]), 'c', [0; 0; 1], 'lb', [0; 0; 0], ...
                 'ub', [4; 10; 10], 'rxns', {{'IN'; 'MID'; 'OUT'}}, ...
                 'rxnNames', {{'uptake'; []; 'Ünïcödé out'}}, ...
                 'subSystems', {{{'Transport', 'Exchange'}; 'Core'; {}}});
  asked = [3 1 3];
  for route = {{}, {'workers', 1}, {'loopless', true}}
    r = fva(model, 'reactions', asked, route{1}{:});
    what = strjoin(cellfun(@num2str, route{1}, 'UniformOutput', false), ' ');
    assert(isequal(r.rxnNames, {'Ünïcödé out'; 'uptake'; 'Ünïcödé out'}), '%s: names', what);
    assert(isequal(r.subSystems, {''; 'Transport; Exchange'; ''}), '%s: subsystems', what);
  end
  names = fieldnames(r);
  assert(isequal(names(1:3), {'rxns'; 'rxnNames'; 'subSystems'}), 'the labels beside the ids');

  [folder, cleanup] = scratch_folder();  %#ok<ASGLU> removes the folder at the end
  file = fullfile(folder, 'ranges.tsv');
  fvawrite(r, file);
  lines = strsplit(fileread(file), "\n");
  assert(strcmp(lines{1}, sprintf('id\tname\tmin\tmax')) && ...
         strncmp(lines{3}, sprintf('IN\tuptake\t'), 10), 'fvawrite names from r: %s', lines{3});
  assert(~isempty(strfind(fvashow(r), 'uptake')), 'fvashow names from r');

  plain = fva(rmfield(rmfield(model, 'rxnNames'), 'subSystems'));
  assert(~isfield(plain, 'rxnNames') && ~isfield(plain, 'subSystems'), 'labels the model lacks');

  bad = @(field, value) setfield(model, field, value);  %#ok<SFLD>
  expect_refusals(@fva, {
    {bad('rxnNames', {'a'; 'b'})},               'model.rxnNames must hold 3 texts'
    {bad('rxnNames', {'a'; 2; 'c'})},            'model.rxnNames{2} is a double'
    {bad('subSystems', {'a'; {'b', 3}; 'c'})},   'model.subSystems{2} is a cell'
    {bad('subSystems', 7)},                      'model.subSystems must hold 3 texts'
  });
end
