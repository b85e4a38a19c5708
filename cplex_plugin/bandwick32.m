function varargout = bandwick32(varargin)
%BANDWICK32  bandwick without flux-vector mode (MEX plug-in).
%
%   [fluxMin, fluxMax, objValue, RES] = BANDWICK32(f, A, b, csense, LB, UB,
%                                                  percent, objSense, reactionIdx)
%
%   The same analysis, inputs, checks and console messages as BANDWICK, in
%   the build without flux-vector mode: exactly four outputs are accepted
%   (five or more print "Too many output arguments." and return nothing),
%   and the flux vectors are never made, so a call never holds the two
%   n x k matrices that flux-vector mode takes.
%
%   See also BANDWICK, BANDMOOR32.
  error('bandwick32 is not built: run make');
end
