function expect_refusals(fn, cases)
% EXPECT_REFUSALS  Each row of cases, {arguments, words}, must make fn
% raise an error whose message holds the words.
  for i = 1:size(cases, 1)
    try
      fn(cases{i, 1}{:});
      failed = true;
    catch err
      failed = false;
      assert(~isempty(strfind(err.message, cases{i, 2})), '%s, refused case %d: "%s"', ...
             func2str(fn), i, err.message);
    end
    assert(~failed, '%s, refused case %d: no error', func2str(fn), i);
  end
end
