function test_plugin_interrupt()
% Ctrl-C during a long plug-in call (every reaction of Recon3D, minutes of
% work on one core): each plug-in stops between two solves, assigns
% nothing, and its next call works.
  args = 'm.c, m.S, m.b, m.csense, m.lb, m.ub, 90, m.osense';
  for plugin = {'bandmoor', 'bandwick'}
    name = plugin{1};
    longCall = sprintf('nthargout(4, @%s, %s, (1:n)'')', name, args);
    nextCall = sprintf('struct(''status'', nthargout(4, @%s, %s, (1:20)''))', name, args);
    interrupt_child('Recon3D', longCall, nextCall);
  end
end
