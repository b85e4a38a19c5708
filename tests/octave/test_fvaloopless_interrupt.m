function test_fvaloopless_interrupt()
% Ctrl-C during a long fvaloopless call: the call ends soon, its threads
% and mixed-integer solves stopped, nothing assigned, and the next call
% works. On iJO1366 (every reaction on two threads, half a minute or
% more) and on Recon3D, where two seconds in the run is still finding the
% reactions that can carry a cycle (thousands of linear programmes, which
% once let Ctrl-C wait 13-23 s).
  interrupt_child('iJO1366', ...
                  'fvaloopless(m.c, m.S, m.b, m.csense, m.lb, m.ub, m.osense, (1:n)'', struct(''threads'', 2))', ...
                  'fvaloopless(m.c, m.S, m.b, m.csense, m.lb, m.ub, m.osense, (1:20)'', struct(''threads'', 2))');
  interrupt_child('Recon3D', ...
                  'fvaloopless(m.c, m.S, m.b, m.csense, m.lb, m.ub, m.osense, (1:n)'', struct(''threads'', 2))', ...
                  'fvaloopless(m.c, m.S, m.b, m.csense, m.lb, m.ub, m.osense, (1:2)'', struct(''threads'', 4))');
end
