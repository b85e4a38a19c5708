function d = models_dir()
% MODELS_DIR  The repository's own folder of real models.
  here = fileparts(mfilename('fullpath'));
  d = fullfile(here, '..', '..', 'models');
  if ~exist(fullfile(d, 'e_coli_core.mat'), 'file')
    error('models not found in %s', d);
  end
end
