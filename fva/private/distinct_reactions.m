function [list, column] = distinct_reactions(asked, n)
% The asked reactions without repeats, and where each asked one sits in that list.
  % Solve each reaction once; column(i) is where asked(i) sits in list.
  if isempty(asked)
    list = zeros(0, 1);
    column = zeros(0, 1);
    return
  end
  [sorted, order] = sort(asked);
  repeat = [false; diff(sorted) == 0];
  keep = true(numel(asked), 1);
  keep(order(repeat)) = false;
  list = asked(keep);
  where = zeros(n, 1);
  where(list) = 1:numel(list);
  column = where(asked);
end
