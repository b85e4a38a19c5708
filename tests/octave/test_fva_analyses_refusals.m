function test_fva_analyses_refusals()
% Bad input to the analyses around fva: each is an error that names what
% is wrong (an unknown gene or reaction, a gene rule that cannot be read,
% a bad line of a conditions table), never a different analysis.
  model = fvaread(fullfile(models_dir(), 'source', 'e_coli_core.xml.gz'));
  [folder, cleanup] = scratch_folder();  %#ok<ASGLU>
  badLine = table_file(folder, 'bad_line.tsv', {'condition\treaction\tlower\tupper', ...
                                                'anaerobic\tEX_o2_e\t0\t0', 'anaerobic\tPGI\tzero\t0'});
  unknown = table_file(folder, 'unknown.tsv', {'c1\tEX_o2_e\t0\t0', 'c1\tNOPE\t0\t0'});
  dangling = model;
  dangling.grRules{strcmp(model.rxns, 'PGK')} = '(b2926 and';
  stranger = model;
  stranger.grRules{strcmp(model.rxns, 'ENO')} = 'b2779 or b9999';
  genesless = rmfield(model, 'genes');
  starved = model;
  starved.lb(strcmp(model.rxns, 'ATPM')) = 900;     % more maintenance than glucose allows
  expect_refusals(@fvadeletion, {
    {model, 'genes', {'b0351', 'b9999'}},           'b9999'
    {model, 'genes', 500},                          'genes 1 to 137'
    {model, 'reactions', {'PGI', 'NOPE'}},          'NOPE'
    {model, 'proteins', []},                        'proteins'
    {dangling, 'genes', {'b0351'}},                 'PGK'
    {dangling, 'genes', {'b0351'}},                 '(b2926 and'
    {stranger, 'genes', {'b0351'}},                 'b9999'
    {genesless, 'genes', []},                       'genes'
    {model, 'reactions', [], 'double', 'yes'},      'double must be true or false'
    {model, 'genes', {'b0351'}, 'double', true},    'double knock-outs pair the genes listed; 1 given'
    {model, 'reactions', [], 'threads', 0},         'threads'
    {model, 'reactions', [], 'solver', 'cplex'},    'solver'
    {model, 'reactions', [], 'triple', true},       'triple'
  });
  expect_refusals(@fvaessential, {
    {model, 'genes', 'threshold', 2},               'threshold'
    {model, 'enzymes'},                             'fvaessential knocks out'
    {model, 'genes', 'double', true},               'Unknown option ''double'' of fvaessential'
    {model, 'reactions', 'fva', true},              'Unknown option ''fva'' of fvaessential'
    {starved, 'reactions'},                         'no optimum (infeasible)'
  });
  expect_refusals(@fvablocked, {
    {model, 'zeroCutoff', -1},                      'zeroCutoff'
    {model, 'reactions', {'NOPE'}},                 'NOPE'
    {model, 'openExchanges', [1 1]},                'openExchanges'
    {starved, 'threads', 2},                        'may be infeasible'
  });
  expect_refusals(@fva, {
    {model, 'conditions', badLine},                 'line 3'
    {model, 'conditions', unknown},                 'line 2: reaction ''NOPE'''
    {model, 'conditions', fullfile(folder, 'none.tsv')}, 'none.tsv'
    {model, 'conditions', struct('name', 'x', 'rxns', {{'PGI'}}, 'lb', [0 0], 'ub', 0)}, 'lb and ub'
    {model, 'conditions', struct('name', 'x', 'rxns', {{'NOPE'}}, 'lb', 0, 'ub', 0)}, 'NOPE'
    {model, 'conditions', struct('name', 'x', 'rxns', {{'PGI'}}, 'lb', 1, 'ub', 0)}, 'PGI the bounds [1, 0]'
    {model, 'pfbaFactor', 0.5},                     'pfbaFactor'
    {model, 'pfbaFactor', 1.1, 'loopless', true},   'pfbaFactor'
    {starved, 'pfbaFactor', 1.1},                   'The model is infeasible'
  });
end

function file = table_file(folder, name, lines)
  file = fullfile(folder, name);
  fid = fopen(file, 'w');
  fprintf(fid, [strjoin(lines, '\n') '\n']);
  fclose(fid);
end
