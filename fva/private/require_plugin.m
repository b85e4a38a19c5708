function require_plugin(solver)
% Refuse the run early when the chosen plug-in is not there.
  plugin = plugin_name(solver);
  if ~any(exist(plugin) == [2 3])  %#ok<EXIST> the plug-in may be a MEX file or an M file
    error('fva:noSolver', 'The %s plug-in %s is not on the path (addpath the folder that holds it).', ...
          upper(solver), plugin);
  end
end
