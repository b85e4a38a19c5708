function d = models_dir()
% MODELS_DIR  The shared folder of real models, beside the repository.
  here = fileparts(mfilename('fullpath'));
  d = fullfile(here, '..', '..', '..', 'shared', 'models');
  if ~exist(fullfile(d, 'e_coli_core.mat'), 'file')
    error('models not found in %s', d);
  end
end
