function name = plugin_name(solver)
% The MEX plug-in behind a solver name.
  if strcmp(solver, 'glpk')
    name = 'bandmoor';
  else
    name = 'bandwick';
  end
end
