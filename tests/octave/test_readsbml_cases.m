function test_readsbml_cases()
% readsbml on small files: each malformed one is an error that names the
% file and the fault, each sound one reads into the model it describes.
  refused = {
    % file                               words the message must hold
    'not_xml.xml',                       'not XML'
    'not_sbml.xml',                      'root element is <html>'
    'empty.xml',                         'the file is empty'
    'truncated.xml.gz',                  'ends before its data'
    'damaged.xml.gz',                    'compressed data is damaged'
    'no_fbc.xml',                        'no flux-balance data'
    'empty_model.xml',                   'has no reactions'
    'undefined_metabolite.xml',               'names the species ''M_nowhere_c'', which the model does not define'
    'missing_bound_parameter.xml',       'names the parameter ''no_such_bound'', which the model does not define'
    'fbc1_bound_missing_reaction.xml',   'names the reaction ''R_EX_z'''
    'objective_missing_reaction.xml',    'names the reaction ''R_gone'''
    'nan_bound.xml',                     'upper bound (parameter ''nan_value'') is NaN'
    'nan_stoichiometry.xml',             'stoichiometry NaN'
    'inf_stoichiometry.xml',             'stoichiometry Inf'
    'nan_objective.xml',                 'objective coefficient is NaN'
    'no_such_file.xml',                  'cannot open the file'
  };
  for i = 1:size(refused, 1)
    file = sbml_fixture(refused{i, 1});
    try
      readsbml(file);
      error('%s: read without an error', refused{i, 1});
    catch err
      assert(strcmp(err.identifier, 'readsbml:notRead'), '%s: identifier %s', refused{i, 1}, ...
             err.identifier);
      assert(~isempty(strfind(err.message, file)), '%s: message does not name the file: %s', ...
             refused{i, 1}, err.message);
      assert(~isempty(strfind(err.message, refused{i, 2})), '%s: message is "%s"', ...
             refused{i, 1}, err.message);
    end
  end

  % The toy network A -> (2 A -> B) -> B: uptake of A, a boundary species B
  % outside that is no row, genes as gene products and an fbc rule.
  toy = struct('rxns', {{'EX_a'; 'R1'; 'EX_b'}}, 'mets', {{'a_c'; 'b_c'}}, ...
               'S', sparse([-1 -2 0; 0 1 -1]), 'lb', [-10; 0; 0], 'ub', [1000; 1000; 1000], ...
               'c', [0; 0; 1], 'osense', -1, 'csense', ['E'; 'E'], 'b', [0; 0], ...
               'grRules', {{''; '(g1 and g2) or g3'; ''}}, 'genes', {{'g1'; 'g2'; 'g3'}}, ...
               'rxnNames', {{'A exchange'; 'A to B'; 'B export'}}, 'metNames', {{'A'; 'B'}}, ...
               'description', 'toy network');
  cobra = toy;
  cobra.S = sparse([1 -2 0; 0 1 -1]);
  cobra.lb = [-1000; 0; 0];
  cobra.ub = [10; Inf; 1000];
  cobra.subSystems = {''; 'Toy metabolism'; ''};
  cobra.description = 'toy network, COBRA style';
  fbc1 = struct('S', cobra.S, 'lb', [-1000; 0; 2.5], 'ub', [10; 1000; 2.5], 'c', [1; 0; 0], ...
                'osense', 1, 'genes', {cell(0, 1)}, 'description', 'toy_fbc1');
  inf_bound = struct('ub', [1000; Inf; 1000]);
  minimise = struct('osense', 1, 'genes', {{'g1'; 'g2'; 'g3'}});   % genes from the rules alone
  prefixed = struct('rxns', {{'R_EX_a'; 'R_R1'; 'R_EX_b'}}, 'mets', {{'M_a_c'; 'M_b_c'}}, ...
                    'genes', {{'G_g1'; 'G_g2'; 'G_g3'}}, ...
                    'grRules', {{''; '(G_g1 and G_g2) or G_g3'; ''}});
  read = {
    % file                          options                     fields that must equal
    'toy_fbc2.xml',                 {},                         toy
    'toy_fbc2.xml.gz',              {},                         toy
    'compressed_without_gz.xml',    {},                         toy
    'bom.xml',                      {},                         toy
    'toy_fbc2.xml',                 {'stripPrefixes', false},   prefixed
    'inf_bound.xml',                {},                         inf_bound
    'minimise.xml',                 {},                         minimise
    'no_objective.xml',             {},                         struct('c', [0; 0; 0], 'osense', -1)
    'cobra_l2.xml',                 {},                         cobra
    'cobra_l3_local.xml',           {},                         cobra      % local parameters
    'toy_fbc1.xml',                 {},                         fbc1
  };
  for i = 1:size(read, 1)
    model = readsbml(sbml_fixture(read{i, 1}), read{i, 2}{:});
    want = read{i, 3};
    for name = fieldnames(want)'
      got = model.(name{1});
      assert(isequal(got, want.(name{1})) && strcmp(class(got), class(want.(name{1}))), ...
             '%s: field %s differs', read{i, 1}, name{1});
    end
  end
  assert(issparse(model.S));

  % Bad calls name the argument.
  calls = {
    {},                                   'needs a file name'
    {42},                                 'file name must be'
    {'x.xml', 'stripPrefixes'},           'name, value pairs'
    {'x.xml', 'strip', true},             'unknown option ''strip'''
    {'x.xml', 'stripPrefixes', 'yes'},    'must be true or false'
  };
  expect_refusals(@readsbml, calls);
end
