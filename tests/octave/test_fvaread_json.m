function test_fvaread_json()
% fvaread on COBRA JSON: a sound file with cobrapy's "inf" bounds and a
% reaction without metabolites reads into its model; broken ones are
% errors that name the file and the fault.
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
    end
    assert(~failed, 'case %d: read without an error', i);
  end
end

function file = write_text(folder, name, text)
  file = fullfile(folder, name);
  fid = fopen(file, 'w');
  fprintf(fid, '%s', text);
  fclose(fid);
end
