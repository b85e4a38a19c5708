function require_plugin(solver)
% Refuse the run early when the chosen plug-in is not built or not on the path.
  plugin = plugin_name(solver);
  switch exist(plugin)  %#ok<EXIST> 3 is a MEX file; 2 is the help file alone
    case 3
      return
    case 2
      error('fva:noSolver', ['The %s plug-in %s is not built: %s (only its help ' ...
                             'file %s is on the path).'], upper(solver), plugin, build_step(), ...
            which(plugin));
    otherwise
      error('fva:noSolver', ['The %s plug-in %s is not on the path (addpath the folder ' ...
                             'that holds it, e.g. build/octave).'], upper(solver), plugin);
  end
end
