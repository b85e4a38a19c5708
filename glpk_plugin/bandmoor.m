function varargout = bandmoor(varargin)
%BANDMOOR  Flux variability analysis on GLPK (MEX plug-in).
%
%   [fluxMin, fluxMax, objValue, RES] = BANDMOOR(f, A, b, csense, LB, UB,
%                                                percent, objSense, reactionIdx)
%   [fluxMin, fluxMax, objValue, RES, FBAsol, FVAsolMin, FVAsolMax] = BANDMOOR(...)
%
%   Solves the linear programme
%       optimise f'*x  subject to  A*x (csense) b,  LB <= x <= UB
%   (minimise when objSense is 1, maximise otherwise), holds f'*x at
%   percent % of the optimum (rounded to 1e-6 toward the looser side), and
%   finds the smallest and largest flux of every reaction in reactionIdx.
%
%   Inputs
%     f            n x 1 objective coefficients
%     A            m x n SPARSE constraint matrix
%     b            m x 1 right-hand side
%     csense       m characters: 'E' (=), 'G' (>=); any other is <=
%     LB, UB       n x 1 bounds; -Inf and Inf are allowed
%     percent      share of the optimum to hold, e.g. 90
%     objSense     1 minimises, any other value maximises
%     reactionIdx  k x 1 column of reaction numbers (1 ... n). A row vector
%                  such as 1:n scans only its first entry: pass (1:n)'.
%
%   Outputs
%     fluxMin, fluxMax   n x 1; rows of reactions not listed stay 0. An
%                        unbounded flux is -Inf or Inf.
%     objValue           the optimum of the model itself
%     RES                0 the analysis ran to its end
%                        1 the model itself has no optimum
%                        2 a per-reaction problem was not solved; the sweep
%                          stopped there
%     FBAsol             n x 1 flux vector of the optimum (seven outputs only)
%     FVAsolMin/Max      n x k; column i is the flux vector at which the i-th
%                        listed reaction reached its minimum / maximum (NaN
%                        where that flux is unbounded)
%
%   Exactly four or seven outputs are accepted. A malformed call is an
%   error that names the faulty input. Ctrl-C stops the call between two
%   solves, with nothing assigned.
%
%   Example (the toy network of the demo):
%     model = toy_model();
%     n = numel(model.rxns);
%     [lo, hi, opt, RES] = bandmoor(model.c, model.S, model.b, model.csense, ...
%                                   model.lb, model.ub, 90, -1, (1:n)');
%
%   See also BANDWICK, FVA.

  % This file carries the help; the plug-in itself is the MEX file bandmoor.mex,
  % which the host prefers to it once it is built.
  error('bandmoor:notBuilt', 'bandmoor is not built: run make (it builds bandmoor.mex into build/octave).');
end
