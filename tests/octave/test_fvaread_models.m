function test_fvaread_models()
% Every original file of models/source reads into the model of the MAT file
% made from it (S and bounds exactly), and fva gives the same ranges on
% both (every reaction of the small models, a sample of the large ones).
  here = models_dir();
  files = dir(fullfile(here, 'source'));
  files = {files(~[files.isdir]).name};
  files = files(~strcmp(files, 'provenance.tsv'));
  assert(numel(files) >= 14, 'only %d source files', numel(files));
  sample = 12;                          % reactions analysed in the large models
  for i = 1:numel(files)
    name = strtok(files{i}, '.');
    read = fvaread(fullfile(here, 'source', files{i}));
    saved = load(fullfile(here, [name '.mat']));
    saved = saved.model;
    for field = {'S', 'lb', 'ub', 'c', 'osense', 'rxns', 'mets'}
      assert(isequal(read.(field{1}), saved.(field{1})), '%s: %s differs from %s.mat', ...
             files{i}, field{1}, name);
    end
    assert(issparse(read.S), '%s: S is not sparse', files{i});

    n = numel(read.rxns);
    chosen = unique(round(linspace(1, n, min(n, sample * (n > 200) + n * (n <= 200)))));
    chosen = chosen(:);
    % One thread: which solution settles an end depends on the threads'
    % timing, and the last digits with it; here only the reading may differ.
    options = {'reactions', chosen, 'percent', 90, 'progress', false, 'errors', false, ...
               'threads', 1};
    mine = fva(read, options{:});
    theirs = fva(saved, options{:});
    assert(mine.status.code == theirs.status.code, '%s: status %d against %d', files{i}, ...
           mine.status.code, theirs.status.code);
    if mine.status.code == 0
      expect_close(mine.objective, theirs.objective, 1e-9, [files{i} ' optimum']);
      expect_close(mine.min, theirs.min, 1e-9, [files{i} ' minima']);
      expect_close(mine.max, theirs.max, 1e-9, [files{i} ' maxima']);
    end
  end

  % What modellers use next, as cobrapy 0.26 reads it from the same file.
  model = fvaread(fullfile(here, 'source', 'e_coli_core.xml.gz'));
  [~, at] = ismember({'CYTBD'; 'SUCDi'}, model.rxns);
  assert(isequal(model.rxnNames(at), {'Cytochrome oxidase bd (ubiquinol-8: 2 protons)'; ...
                                      'Succinate dehydrogenase (irreversible)'}), 'rxnNames');
  assert(isequal(model.grRules(at), {'(b0978 and b0979) or (b0733 and b0734)'; ...
                                     'b0723 and b0721 and b0722 and b0724'}), 'grRules');
  assert(isequal(model.subSystems(at), {'Oxidative Phosphorylation'; 'Oxidative Phosphorylation'}), ...
         'subSystems');
  assert(numel(model.genes) == 137 && all(ismember({'b0978'; 'b0724'}, model.genes)), 'genes');
  assert(strcmp(model.metNames{strcmp(model.mets, 'glc__D_e')}, 'D-Glucose'), 'metNames');
end
