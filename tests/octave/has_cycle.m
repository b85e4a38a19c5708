function yes = has_cycle(S, v)
% HAS_CYCLE  Whether flux vector v over the columns of S holds a cycle: a
% nonzero u with S u = 0 that flows only where v flows, in its direction
% (one linear programme). Used by the loopless tests and the benchmark.
  forward = v > 1e-8;
  backward = v < -1e-8;
  if ~any(forward | backward)
    yes = false;
    return;
  end
  cols = find(forward | backward);
  A = S(:, cols);
  rows = any(A, 2);
  A = A(rows, :);
  s = double(forward(cols)) - double(backward(cols));
  lb = min(s, 0);
  ub = max(s, 0);
  if isempty(A)
    yes = true;   % a column with no metabolite left is a cycle on its own
    return;
  end
  [~, best] = glpk(s, A, zeros(size(A, 1), 1), lb, ub, repmat('S', 1, size(A, 1)), ...
                   repmat('C', 1, numel(cols)), -1, struct('msglev', 0));
  yes = best > 1e-7;
end
