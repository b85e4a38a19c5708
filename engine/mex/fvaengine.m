function r = fvaengine(c, S, b, csense, lb, ub, osense, reactions, options)
%FVAENGINE  Flux variability analysis on every core of this machine.
%
%   r = FVAENGINE(c, S, b, csense, lb, ub, osense, reactions, options)
%   solves the model's optimum once, holds its objective, and finds the
%   smallest and largest flux of every listed reaction on T threads in
%   this process, each with its own copy of the LP. Reactions are handed
%   out in small chunks from one queue; every solution seen settles, for
%   free, each listed reaction that sits at its own bound in it. Reactions
%   of a linear pathway (tied by rows of S with two entries, 'E' and b = 0,
%   so that v_a = k v_b on every feasible flux) are solved once per
%   pathway: each range is k times the pathway's range, ends swapped for a
%   negative k, its flux vectors the pathway's. A reaction that such rows
%   hold at zero (the only maker or user of a metabolite, and on from
%   there) is settled at [0, 0] by the first solution seen.
%   fva(model) calls it; call it directly only for what fva does not offer.
%
%   c, lb, ub   n values each (lb, ub may be -Inf / Inf)
%   S           m x n sparse double
%   b, csense   m values and m characters 'E', 'G', 'L'
%   osense      -1 maximises, 1 minimises
%   reactions   k reaction numbers from 1 to n (may repeat)
%   options     struct with any of these fields:
%     percent        share of the way from the worst to the optimum to
%                    hold, 0 to 100 (default 100): c'v >= z - (1-p/100)|z|
%                    when maximising, c'v <= z + (1-p/100)|z| minimising,
%                    never nearer z than 1e-7 max(1, |z|)
%     target         [] (default) or the bound of the held row itself
%     threads        0 (default: the cores this process may use) or T
%     solver         'glpk' (default), 'clp', or 'auto': the one measured
%                    faster for the model's size (CLP from 7,000 reactions)
%     fluxVectors    true adds fba, minFluxes, maxFluxes (n x k) to r
%     progress       [] or a handle called as f(done, total, seconds)
%                    from this thread while the threads work
%     progressEvery  seconds between progress calls (default 1)
%     keepOnInterrupt  true: Ctrl-C returns r with what was found, status
%                    3 (default false: the interrupt ends the call; in
%                    MATLAB it always does)
%     inspect        false solves every reaction end (default true)
%     couple         false solves each reaction of a linear pathway on its
%                    own and reactions held at zero too (default true:
%                    once per pathway, zero ones settled)
%     chunk          reaction ends per hand-out (default 16)
%
%   r has the fields min, max (k x 1; -Inf / Inf unbounded, NaN not found),
%   objective, heldTarget, status (0 ran to its end, 1 the model has no
%   optimum, 2 some reaction end was not found, its value NaN and every
%   other kept, 3 interrupted with keepOnInterrupt), message, noOptimum (with status 1: 'infeasible',
%   'unbounded', or 'failed' when the solver gave no answer; '' else),
%   failedReaction (first failed reaction number, 0 none),
%   failedAtMaximum, failures, lpsSolved, endsSettled (reaction
%   ends settled by a solution seen), endsCoupled (taken from another
%   reaction of their pathway; the three add up to 2k + 1 for k distinct
%   reactions), threads and solver.
%
%   Ctrl-C stops every thread within a solve and ends the call.
%
%   See also FVA.
  if exist('OCTAVE_VERSION', 'builtin')
    step = 'run make in the repository (or pkg install its Octave package)';
  else
    step = 'run build_mex in the repository''s matlab/ folder';
  end
  error('fvaengine:notBuilt', 'fvaengine is not built: %s.', step);
end
