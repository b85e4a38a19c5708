function test_fvaread_json()
% fvaread on COBRA JSON: a sound file with cobrapy's "inf" bounds and a
% reaction without metabolites reads into its model; broken and hostile
% ones are errors that name the file and the fault; the project's JSON
% models read as their MAT copies.
  [folder, cleanup] = scratch_folder();  %#ok<ASGLU> removes the folder at the end
  good = ['{"id": "toy", "metabolites": [{"id": "a_c", "name": "A"}, {"id": "b_c"}], ' ...
          '"reactions": [' ...
          '{"id": "EX_a", "metabolites": {"a_c": -1}, "lower_bound": -10, "upper_bound": "inf"}, ' ...
          '{"id": "R1", "name": "A to B", "metabolites": {"a_c": -2, "b_c": 1}, ' ...
          '"lower_bound": "-inf", "upper_bound": 1000, "gene_reaction_rule": "g1 or g2", ' ...
          '"objective_coefficient": 1, "subsystem": "Toy"}, ' ...
          '{"id": "EMPTY", "metabolites": {}, "lower_bound": 0, "upper_bound": 0}], ' ...
          '"genes": [{"id": "g1"}, {"id": "g2"}]}'];
  model = fvaread(write_text(folder, 'good.json', good));
  want = struct('S', sparse([-1 -2 0; 0 1 0]), 'lb', [-10; -Inf; 0], 'ub', [Inf; 1000; 0], ...
                'c', [0; 1; 0], 'osense', -1, 'rxns', {{'EX_a'; 'R1'; 'EMPTY'}}, ...
                'mets', {{'a_c'; 'b_c'}}, 'metNames', {{'A'; ''}}, ...
                'grRules', {{''; 'g1 or g2'; ''}}, 'subSystems', {{''; 'Toy'; ''}}, ...
                'genes', {{'g1'; 'g2'}}, 'csense', ['E'; 'E']);
  for name = fieldnames(want)'
    assert(isequal(model.(name{1}), want.(name{1})), 'field %s', name{1});
  end

  cases = {
    % file text                                                       words of the message
    '{"reactions": [], "metabolites": []}',                          'has no reactions'
    '{"genes": []}',                                                 'not a COBRA JSON model'
    'not json at all',                                               'not valid JSON'
    strrep(good, '"b_c": 1', '"x_c": 1'),                            'names the metabolite ''x_c'''
    strrep(good, '"lower_bound": -10', '"lower_bound": "lots"'),     'no number for lower_bound'
    strrep(good, '"a_c": -2', '"a_c": "2"'),                         'reaction ''R1'' gives ''a_c'' the coefficient "2", which is text'
    strrep(good, '{"a_c": -1}', '[1, 2]'),                           'reaction ''EX_a'' gives its "metabolites" as a list'
    strrep(good, '"id": "EMPTY"', '"id": "R1"'),                     'the reaction id ''R1'' is given twice'
    strrep(good, '"id": "b_c"', '"id": "a_c"'),                      'the metabolite id ''a_c'' is given twice'
    strrep(good, '"id": "EMPTY"', '"id": ""'),                       'reaction number 3 of the list has an empty "id"'
    strrep(good, '"upper_bound": 1000', '"upper_bound": NaN'),       'reaction ''R1'' has no number for upper_bound: it is NaN'
    '{"metabolites": [], "reactions": {"R1": {}}}',                  'the "reactions" are an object'
    [repmat('[', 1, 10000) repmat(']', 1, 10000)],                   'nests deeper than 100 levels'
  };
  for i = 1:size(cases, 1)
    file = write_text(folder, sprintf('bad%d.json', i), cases{i, 1});
    try
      fvaread(file);
      failed = true;
    catch err
      failed = false;
      assert(~isempty(strfind(err.message, cases{i, 2})) && ~isempty(strfind(err.message, file)), ...
             'case %d: "%s"', i, err.message);
      assert(strcmp(err.identifier, 'fvaread:notRead'), 'case %d: identifier %s', i, err.identifier);
    end
    assert(~failed, 'case %d: read without an error', i);
  end

  models = models_dir();
  for name = {'mini', 'inf_bounds_toy'}
    json = fvaread(fullfile(models, 'source', [name{1} '.json.gz']));
    mat = fvaread(fullfile(models, [name{1} '.mat']));
    for field = {'S', 'b', 'c', 'lb', 'ub', 'csense', 'osense', 'rxns', 'mets'}
      assert(isequal(json.(field{1}), mat.(field{1})), '%s: field %s', name{1}, field{1});
    end
  end
end

function file = write_text(folder, name, text)
  file = fullfile(folder, name);
  fid = fopen(file, 'w');
  fprintf(fid, '%s', text);
  fclose(fid);
end
