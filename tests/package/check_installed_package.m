function check_installed_package(modelFile)
% CHECK_INSTALLED_PACKAGE  What a user sees after pkg load: the plug-ins
% are MEX files with their help, fva runs the toy model on both plug-ins,
% and a model file goes through fva into a table.
  for name = {'quarvel', 'bandmoor', 'bandwick', 'readsbml', 'fvaengine', 'fvaloopless', 'fvaanalyses', ...
              'fva', 'fvaplot', 'fvaread', 'fvawrite', 'fvashow', 'fvadeletion', 'fvaessential', 'fvablocked'}
    if isempty(strfind(help(name{1}), upper(name{1})))
      error('help %s does not show its help text', name{1});
    end
  end
  for name = {'bandmoor', 'bandmoor32', 'bandwick', 'bandwick32', 'readsbml', 'fvaengine', 'fvaloopless', ...
              'fvaanalyses'}
    if exist(name{1}) ~= 3
      error('%s is not a MEX file after pkg load (exist gives %d)', name{1}, exist(name{1}));
    end
  end
  model = toy_model();
  for solver = {'glpk', 'cplex'}
    r = fva(model, 'solver', solver{1});
    if r.status.code ~= 0 || abs(r.max(13) - r.objective) > 1e-6 * max(1, r.objective)
      error('fva with %s from the package gave status %d, max %g for the objective %g', ...
            solver{1}, r.status.code, r.max(13), r.objective);
    end
  end
  loopless = fva(model, 'loopless', true);
  if loopless.status.code ~= 0
    error('loopless fva from the package gave status %d', loopless.status.code);
  end
  knocked = fvadeletion(model, 'reactions', {'PGI', 'EX_glc'});
  if ~isequal(knocked.status, {'optimal'; 'infeasible'})
    error('fvadeletion from the package gave %s', strjoin(knocked.status', ', '));
  end
  r = fva(modelFile);
  fvawrite(r, 'ranges.tsv');
  rows = numel(strsplit(strtrim(fileread('ranges.tsv')), "\n"));
  if r.status.code ~= 0 || rows ~= numel(r.rxns) + 1
    error('fva on %s from the package gave status %d and a table of %d lines', modelFile, r.status.code, rows);
  end
  printf('fva from %s: the toy model and %s (%d reactions) analysed and tabled\n', ...
         pwd(), modelFile, numel(r.rxns));
end
