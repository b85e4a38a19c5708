function open_checkpoint(folder, analysis)
% Make the checkpoint folder, or check that it belongs to this analysis:
% the same model and options, as the struct ANALYSIS holds them.
  file = fullfile(folder, 'analysis.mat');
  if ~exist(folder, 'dir') && ~mkdir(folder)
    error('fva:badOption', 'The checkpoint folder %s cannot be made.', folder);
  end
  if exist(file, 'file')
    saved = load(file);
    if ~isequal(saved.analysis, analysis)
      error('fva:badOption', ['The checkpoint folder %s holds the results of another ' ...
                              'analysis (another model or other options); give a new folder.'], ...
            folder);
    end
  else
    save(file, '-v6', 'analysis');
  end
end
