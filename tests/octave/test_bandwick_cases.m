function test_bandwick_cases()
% bandwick in Octave: banner, a refusal as console text with no outputs,
% dense and sparse A alike, flux-vector shapes, and infinite bounds.
  banner = evalc('bandwick()');
  assert(strncmp(banner, "QUARVEL, Version 2.3.\nMEX interface for using CPLEX in Matlab.\n", 63), banner);

  % The four-reaction toy: R1 takes up A (at most 10), R2 and R3 turn A
  % into B, R4 exports B and is the objective.
  S = sparse([1 -1 -1 0; 0 1 1 -1]);
  f = [0; 0; 0; 1];
  lb = zeros(4, 1);
  ub = [10; 1000; 1000; 1000];
  csense = ['E'; 'E'];
  printed = evalc('try, [a, b, c, d] = bandwick(f, S, [0; 0; 0], csense, lb, ub, 90, -1, 1); catch, end');
  assert(strcmp(printed, "Vector b must be a real valued (2 x 1) vector.\n"), printed);
  assert(~exist('a', 'var'), 'a refused call assigned an output');

  for A = {S, full(S)}
    [fmin, fmax, obj, res] = bandwick(f, A{1}, [0; 0], csense, lb, ub, 90, -1, (1:4)');
    assert(res == 0 && obj == 10, 'toy: RES %d, optimum %g', res, obj);
    expect_close(fmin, [9; 0; 0; 9], 1e-9, 'toy minima');
    expect_close(fmax, [10; 10; 10; 10], 1e-9, 'toy maxima');
  end
  [~, ~, ~, res, fba, vmin, vmax] = bandwick(f, S, [0; 0], csense, lb, ub, 90, -1, [4; 2; 4]);
  assert(res == 0 && isequal(size(fba), [4 1]) && isequal(size(vmin), [4 3]) && isequal(size(vmax), [4 3]));
  assert(abs(vmin(4, 1) - 9) < 1e-9 && abs(vmax(2, 2) - 10) < 1e-9);
  [~, ~, ~, res, ~, vmin, ~] = bandwick(f, S, [0; 0], csense, lb, ub, 90, -1, zeros(0, 1));
  assert(res == 0 && isequal(size(vmin), [4 0]));

  % Infinite bounds: unbounded fluxes come back as -Inf / Inf.
  s = load(fullfile(models_dir(), 'inf_bounds_toy.mat'));
  m = s.model;
  n = size(m.S, 2);
  [fmin, fmax, obj, res] = bandwick(m.c, m.S, m.b, m.csense, m.lb, m.ub, 90, m.osense, (1:n)');
  assert(res == 0, 'inf_bounds_toy: RES %d', res);
  [lo, hi, z] = fva_reference(m, 90, (1:n)');
  expect_close(obj, z, 1e-6, 'inf_bounds_toy optimum');
  expect_close(fmin, lo, 1e-6, 'inf_bounds_toy minima');
  expect_close(fmax, hi, 1e-6, 'inf_bounds_toy maxima');
end
