function varargout = bandmoor32(varargin)
%BANDMOOR32  bandmoor without flux-vector mode (MEX plug-in).
%
%   [fluxMin, fluxMax, objValue, RES] = BANDMOOR32(f, A, b, csense, LB, UB,
%                                                  percent, objSense, reactionIdx)
%
%   The same analysis, inputs, checks and messages as BANDMOOR, in the
%   build without flux-vector mode: exactly four outputs are accepted
%   (any other count is the error "Four output arguments required."), and
%   the flux vectors are never made, so a call never holds the two n x k
%   matrices that flux-vector mode takes.
%
%   See also BANDMOOR, BANDWICK32.
  error('bandmoor32 is not built: run make');
end
