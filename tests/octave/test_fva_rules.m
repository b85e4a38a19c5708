function test_fva_rules()
% The two rules that the M code shares with the plug-ins, with the same
% examples as the plug-ins' own table: which objSense minimises, and the
% exact double at which the objective row holds the objective.
  senses = {
    % objSense        minimises
    1,                true
    1.9,              true
    -1,               false
    0,                false
    2,                false
    0.5,              false
    NaN,              false
    Inf,              false
    -Inf,             false
    3e9,              false
    sparse([1 0]),    true
    [-1 1],           false
  };
  for i = 1:size(senses, 1)
    assert(fvaminimises(senses{i, 1}) == senses{i, 2}, 'objSense case %d', i);
  end

  held = [
    % optimum     maximising  percent  held
    0.1234567     1           90       0.1111104
    0.1234567     0           90       0.1111113
    0.1234567     1           100      0.123456
    0.1234567     0           100      0.123457
    2.5e-7        0           100      1e-6
    2.5e-7        1           100      0
    -1.5e-6       1           100      -2e-6
    -1.5e-6       0           100      -1e-6
    -3.2          1           50       -1.6000005   % -3.2 / 1e-6 is a hair below -3.2e6
    -3.2          0           50       -1.6
    1.1           0           100      1.100001     % 1.1 / 1e-6 is a hair above 1.1e6
    10            1           0        0
    10            1           100      10
    10            0           90       9
  ];
  for i = 1:size(held, 1)
    got = fvaheldobjective(held(i, 1), held(i, 2) == 1, held(i, 3));
    assert(abs(got - held(i, 4)) <= 4 * eps(held(i, 4)), 'held case %d: %.17g', i, got);
  end
end
