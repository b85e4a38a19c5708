function expect_close(got, want, tol, what)
% EXPECT_CLOSE  Error unless |got - want| <= tol * max(1, |want|) everywhere.
  got = got(:);
  want = want(:);
  if numel(got) ~= numel(want)
    error('%s: %d values, expected %d', what, numel(got), numel(want));
  end
  same = (got == want) | abs(got - want) <= tol * max(1, abs(want));
  if ~all(same)
    i = find(~same, 1);
    error('%s: element %d is %.10g, expected %.10g (%d differ)', what, i, got(i), want(i), ...
          sum(~same));
  end
end
