function test_fva_defaults()
% fva, fvaengine and fvaloopless hold the same objective by default: the
% optimum itself (100 %).
  addpath(fullfile(fileparts(mfilename('fullpath')), '..', '..', 'demo'));
  m = toy_model();
  n = numel(m.rxns);
  args = {m.c, m.S, m.b, m.csense, m.lb, m.ub, -1, (1:n)'};
  for entry = {@fvaengine, @fvaloopless}
    given = entry{1}(args{:}, struct('percent', 100));
    taken = entry{1}(args{:}, struct());
    ninety = entry{1}(args{:}, struct('percent', 90));
    what = func2str(entry{1});
    assert(taken.heldTarget == given.heldTarget && ninety.heldTarget < given.heldTarget, ...
           '%s holds %g by default, %g at 100 %%', what, taken.heldTarget, given.heldTarget);
  end
  r = fva(m, 'loopless', true);
  assert(r.percent == 100 && r.held == taken.heldTarget, 'fva''s loopless default');
end
