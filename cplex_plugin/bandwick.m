function varargout = bandwick(varargin)
%BANDWICK  Flux variability analysis on CPLEX (MEX plug-in).
%
%   [fluxMin, fluxMax, objValue, RES] = BANDWICK(f, A, b, csense, LB, UB,
%                                                percent, objSense, reactionIdx)
%   [fluxMin, fluxMax, objValue, RES, FBAsol, FVAsolMin, FVAsolMax] = BANDWICK(...)
%
%   Solves the linear programme
%       optimise f'*x  subject to  A*x (csense) b,  LB <= x <= UB
%   (minimise when objSense is 1, maximise otherwise) with the primal
%   simplex method, holds f'*x at percent % of the optimum (rounded to 1e-6
%   toward the looser side), and finds the smallest and largest flux of
%   every reaction in reactionIdx.
%
%   Inputs (numeric inputs must be double)
%     f            n x 1 objective coefficients
%     A            m x n constraint matrix, dense or sparse, with at least
%                  one nonzero element
%     b            m x 1 right-hand side
%     csense       m x 1 characters 'E' (=), 'G' (>=) or 'L' (<=), passed
%                  to CPLEX as they are; [] makes every row an equation
%     LB, UB       n x 1 bounds; -Inf and Inf are allowed; [] means no
%                  lower (upper) bounds at all
%     percent      share of the optimum to hold, e.g. 90; finite
%     objSense     1 minimises, any other value maximises
%     reactionIdx  k x 1 column of reaction numbers (1 ... n, truncated
%                  toward zero). A row vector such as 1:n scans only its
%                  first entry: pass (1:n)'. [] scans nothing.
%
%   Outputs
%     fluxMin, fluxMax   n x 1; rows of reactions not listed stay 0. An
%                        unbounded flux is -Inf or Inf.
%     objValue           the optimum of the model itself
%     RES                0 the analysis ran to its end
%                        1 the model itself was not solved to optimality,
%                          or its optimum, a flux vector or the objective
%                          row could not be read or set up
%                        2 a per-reaction problem was not solved; the sweep
%                          stopped there
%     FBAsol             n x 1 flux vector of the optimum (seven outputs only)
%     FVAsolMin/Max      n x k; column i is the flux vector at which the i-th
%                        listed reaction reached its minimum / maximum (NaN
%                        where that flux is unbounded)
%
%   Exactly four or seven outputs are accepted; the 32-bit build accepts
%   four only. A malformed call raises no error: it prints what is wrong and
%   assigns no output. Always check RES: whatever was stored before a
%   failure inside the analysis is handed back with it.
%
%   BANDWICK with no inputs and no outputs prints its version.
%
%   Example (the toy network of the demo):
%     model = toy_model();
%     n = numel(model.rxns);
%     [lo, hi, opt, RES] = bandwick(model.c, model.S, model.b, model.csense, ...
%                                   model.lb, model.ub, 90, -1, (1:n)');
%     if RES ~= 0, error('FVA failed with RES %d', RES); end
%
%   Ctrl-C stops the call between two solves, with nothing assigned.
%
%   See also BANDMOOR.

  % This file carries the help; the plug-in itself is the MEX file bandwick.mex,
  % which the host prefers to it once it is built.
  error('bandwick:notBuilt', 'bandwick is not built: run make (it builds bandwick.mex into build/octave).');
end
