function r = fvaloopless(c, S, b, csense, lb, ub, osense, reactions, options)
%FVALOOPLESS  Loopless flux variability analysis on every core.
%
%   r = FVALOOPLESS(c, S, b, csense, lb, ub, osense, reactions, options)
%   finds, for every listed reaction, its smallest and largest flux over
%   the flux vectors that satisfy the model, hold the objective at percent
%   of its loopless optimum, and carry no flux around a cycle of internal
%   reactions (the loop law). The answers are those of the big-M
%   mixed-integer formulation of the loop law, found mostly by linear
%   programmes: an ordinary bound whose flux vector can be made cycle-free
%   without moving the reaction's own flux is also the loopless bound, and
%   only the other ends take mixed-integer solves, with binaries only on
%   the reactions of the cycles their answers still hold, added until an
%   answer holds none.
%   fva(model, 'loopless', true) calls it; call it directly only for what
%   fva does not offer.
%
%   c, lb, ub   n values each (lb, ub may be -Inf / Inf)
%   S           m x n sparse double
%   b, csense   m values and m characters 'E', 'G', 'L'
%   osense      -1 maximises, 1 minimises
%   reactions   k reaction numbers from 1 to n (may repeat)
%   options     [] or a struct with any of these fields:
%     percent      share of the way to the loopless optimum z to hold, 0 to
%                  100 (default 100): c'v >= z - (1-p/100)|z| when
%                  maximising, c'v <= z + (1-p/100)|z| minimising
%     threads      0 (default: the cores this process may use) or T
%     solver       'glpk' (default) or 'clp': the linear programmes
%     milp         'glpk' (default) or 'cbc': the mixed-integer solves
%                  (CBC's run one at a time; on this formulation CBC has
%                  returned optima short of loop-free fluxes: use it for
%                  comparison only)
%     fluxVectors  true adds fba, minFluxes, maxFluxes (n x k), each
%                  loop-free, to r
%     internal     [] (default: a reaction with both a substrate and a
%                  product) or n logical values marking the internal
%                  reactions; the others (exchange, demand, sink) may
%                  carry flux through a cycle
%     reference    true solves every end by the full formulation, one
%                  binary per internal reaction (slow; for checks)
%     milpEveryEnd true solves every end by one mixed-integer solve with a
%                  binary on every reaction that can be in a cycle, warm
%                  from the loop-free vectors the linear programmes find
%                  (the same answers as reference, much sooner; for checks)
%     milpSeconds  time limit of one mixed-integer solve (default 600);
%                  one that runs out is tried again on a freshly built
%                  GLPK programme with 4 times as long, before its end
%                  is left unsettled (NaN, with its bounds)
%     runSeconds   time budget of the call, from its start (default 540,
%                  which keeps a genome-scale model within ten minutes):
%                  no mixed-integer solve of a reaction end runs past it,
%                  and the ends it leaves open are unsettled (NaN, with
%                  their bounds)
%     milpNodes    node limit of each branch and bound, the retry's too
%                  (default 0: none): an unsettled end the same on every
%                  run
%     progress     [] (default) or a handle called as
%                  progress(done, total, seconds) on the calling thread
%                  while the threads work (done: the reaction ends
%                  found, halved; total: the listed reactions)
%     progressEvery  seconds between progress calls (default 1)
%     keepOnInterrupt  true: Ctrl-C returns r with what was found, status
%                  3 (default false: the interrupt ends the call; in
%                  MATLAB it always does)
%
%   An infinite bound is taken as ten times the largest finite bound (at
%   least 10000) inside; a flux that reaches that value is returned as
%   -Inf or Inf.
%
%   r has the fields min, max (k x 1; NaN not found), objective (the
%   loopless optimum, never above the ordinary one), heldTarget, status
%   (0 ran to its end, 1 the model has no loop-free optimum, 2 some
%   reaction end was not found, 3 cancelled), message, noOptimum (with
%   status 1: 'infeasible', 'unbounded', or 'failed' when no optimum was
%   found; '' else), failedReaction (0 none), minBy and maxBy (one
%   character per reaction: 'i' settled by a loop-free vector seen before,
%   'c' by removing the cycles of its ordinary solution, 'm' by a
%   mixed-integer solve, 'b' left unsettled by runSeconds, milpSeconds or
%   milpNodes, '-' not found otherwise), steppedBack (the reactions, if any, with an end
%   whose programme was infeasible at the held objective by rounding
%   alone: it was solved again with the held value stepped back by 1e-9,
%   1e-8 or at most 1e-7 times max(1, |held|), the first it meets; the
%   message says so), unsettled (the reactions with an end left NaN, as
%   when its mixed-integer solves ran out of budget; status 2), minBounds
%   and maxBounds (k x 2: for such an end, the furthest loop-free flux
%   found, which the end reaches at least, and the ordinary bound or the
%   best bound of its branch and bound, which it cannot pass; NaN
%   elsewhere), and counts (internalReactions, loopReactions, lps,
%   endsByInspection, endsByCycleRemoval, endsByMilp, reactionsWithMilp,
%   endsSteppedBack, endsOverBudget).
%
%   Ctrl-C stops the threads at their next reaction end or branch-and-bound
%   node and ends the call.
%
%   See also FVA, FVAENGINE.
  if exist('OCTAVE_VERSION', 'builtin')
    step = 'run make in the repository (or pkg install its Octave package)';
  else
    step = 'run build_mex in the repository''s matlab/ folder';
  end
  error('fvaloopless:notBuilt', 'fvaloopless is not built: %s.', step);
end
