function pluginPercent = plugin_percent(percent, optimum, minimising)
% The percent to pass to the plug-ins so that they hold the objective
% percent of the way from the worst toward the optimum z, in the direction
% of optimisation: c'v >= z - (1 - percent/100) |z| when maximising,
% c'v <= z + (1 - percent/100) |z| when minimising. The plug-ins hold
% percent/100 times z, which is that rule when z lies on the side of zero
% toward which the model optimises; on the other side (a negative maximum,
% a positive minimum) the same hold is (200 - percent)/100 times z. An
% optimum not yet known (NaN) gives percent itself.
  pluginPercent = percent;
  if ~minimising && optimum < 0 || minimising && optimum > 0
    pluginPercent = 200 - percent;
  end
end
