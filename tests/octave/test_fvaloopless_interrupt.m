function test_fvaloopless_interrupt()
% Ctrl-C during a long fvaloopless call (every reaction of iJO1366 on two
% threads, half a minute or more): the call ends soon, its threads and
% mixed-integer solves stopped, nothing assigned, and the next call works.
  interrupt_child('iJO1366', ...
                  'fvaloopless(m.c, m.S, m.b, m.csense, m.lb, m.ub, m.osense, (1:n)'', struct(''threads'', 2))', ...
                  'fvaloopless(m.c, m.S, m.b, m.csense, m.lb, m.ub, m.osense, (1:20)'', struct(''threads'', 2))');
end
