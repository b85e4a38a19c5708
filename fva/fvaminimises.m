function minimises = fvaminimises(objSense)
%FVAMINIMISES  Whether the plug-ins minimise for a given objSense.
%
%   FVAMINIMISES(objSense) is true when bandmoor and bandwick minimise: the
%   first element of objSense, truncated toward zero, is 1. Every other
%   value maximises, NaN and infinities included. A model's osense (-1
%   maximises, 1 minimises) is such an objSense.
%
%   Example:
%     fvaminimises(1)     % true
%     fvaminimises(1.9)   % true: truncated to 1
%     fvaminimises(-1)    % false
%
%   See also FVAHELDOBJECTIVE, FVA.
  if ~(isnumeric(objSense) || islogical(objSense)) || isempty(objSense)
    error('fvaminimises:badCall', 'objSense must be a number; it is %s.', class(objSense));
  end
  value = full(double(real(objSense(1))));
  minimises = value >= 1 && value < 2;
end
