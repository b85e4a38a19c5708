function check_installed_package()
% CHECK_INSTALLED_PACKAGE  What a user sees after pkg load: the plug-ins
% are MEX files with their help, and fva runs the toy model on both.
  for name = {'bandmoor', 'bandwick', 'readsbml', 'fva', 'fvaplot', 'fvaread'}
    if isempty(strfind(help(name{1}), upper(name{1})))
      error('help %s does not show its help text', name{1});
    end
  end
  for name = {'bandmoor', 'bandwick', 'readsbml'}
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
  printf('fva on the toy model from %s: optimum %.6g\n', pwd(), r.objective);
end
