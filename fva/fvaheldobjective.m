function held = fvaheldobjective(optimum, maximising, percent)
%FVAHELDOBJECTIVE  The value at which the plug-ins hold the objective.
%
%   held = FVAHELDOBJECTIVE(optimum, maximising, percent) is the right-hand
%   side of the row that bandmoor and bandwick add to hold the objective:
%   f'*x >= held when maximising, f'*x <= held when minimising. The optimum
%   is rounded to a multiple of 1e-6 toward the row's looser side (down
%   when maximising, up when minimising), so that at percent 100 the
%   optimum itself meets the row, and then scaled by percent / 100. The
%   order of the operations is part of the rule and gives the plug-ins'
%   exact doubles: optimum / 1e-6 (not times 1e6), round, times 1e-6, times
%   percent, divided by 100.
%
%   Example:
%     fvaheldobjective(0.1234567, true, 90)    % 0.1111104
%     fvaheldobjective(1.1, false, 100)        % 1.100001: 1.1 / 1e-6 is a
%                                              % hair above 1.1e6
%
%   See also FVAMINIMISES, FVA.
  granularity = 1e-6;
  q = optimum / granularity;
  if maximising
    rounded = floor(q);
  else
    rounded = ceil(q);
  end
  held = rounded * granularity * percent / 100;
end
