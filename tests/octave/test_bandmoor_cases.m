function test_bandmoor_cases()
% bandmoor in Octave: the toy network gives the numbers the test host
% gives, flux vectors have their shapes, and the awkward models pass.
  % The four-reaction toy of the unit tests.
  S = sparse([1 -1 -1 0; 0 1 1 -1]);
  f = [0; 0; 0; 1];
  lb = zeros(4, 1);
  ub = [10; 1000; 1000; 1000];
  [fmin, fmax, obj, res] = bandmoor(f, S, [0; 0], 'EE', lb, ub, 90, -1, (1:4)');
  assert(isequal(fmin, [9; 0; 0; 9]) && isequal(fmax, [10; 10; 10; 10]));
  assert(obj == 10 && res == 0);
  [~, ~, ~, ~, fba, vmin, vmax] = bandmoor(f, S, [0; 0], 'EE', lb, ub, 90, -1, [4; 2; 4]);
  assert(isequal(size(fba), [4 1]) && isequal(size(vmin), [4 3]) && isequal(size(vmax), [4 3]));
  assert(vmin(4, 1) == 9 && vmax(2, 2) == 10);

  % A malformed call is an Octave error, not a crash.
  try
    [~, ~, ~, ~] = bandmoor(f, full(S), [0; 0], 'EE', lb, ub, 90, -1, 1);
    error('a full A was accepted');
  catch err
    assert(~isempty(strfind(err.message, 'The matrix A must be sparse.')), err.message);
  end

  d = models_dir();
  % mini is infeasible as published.
  s = load(fullfile(d, 'mini.mat'));
  m = s.model;
  [~, ~, ~, res] = bandmoor(m.c, m.S, m.b, m.csense, m.lb, m.ub, 90, m.osense, (1:size(m.S, 2))');
  assert(res == 1, 'mini: RES %d', res);

  % Infinite bounds are analysed without harm.
  s = load(fullfile(d, 'inf_bounds_toy.mat'));
  m = s.model;
  n = size(m.S, 2);
  [fmin, fmax, obj, res] = bandmoor(m.c, m.S, m.b, m.csense, m.lb, m.ub, 90, m.osense, (1:n)');
  assert(res == 0, 'inf_bounds_toy: RES %d', res);
  assert(abs(obj - 1.173266745) < 1e-6);
  [lo, hi] = fva_reference(m, 90, (1:n)');
  expect_close(fmin, lo, 1e-6, 'inf_bounds_toy minima');
  expect_close(fmax, hi, 1e-6, 'inf_bounds_toy maxima');
end
