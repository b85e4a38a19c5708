function dump_models(out_dir, varargin)
% DUMP_MODELS  Save each model file fvaread reads as OUT_DIR/K.mat (-v7),
% K its position in the list, for the Python reader's test to compare.
  for k = 1:numel(varargin)
    model = fvaread(varargin{k});
    save('-v7', fullfile(out_dir, sprintf('%d.mat', k)), 'model');
  end
end
