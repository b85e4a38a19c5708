function loopless_reference(name, outFile)
% LOOPLESS_REFERENCE  Loopless ranges of every reaction of models/NAME.mat
% at 90 and 100 % by the full big-M formulation of the loop law, with
% Octave's glpk: one binary a_i and one potential G_i per internal
% reaction, N' * G = 0 for an orthonormal basis N of the internal null
% space (the basis from the reduced row echelon form, whose entries are
% the small fractions of the stoichiometry, not an orthonormal basis with
% rounding noise that misleads the solver). Written once into models/reference/ (it takes minutes) and read
% by test_loopless_models.
  data = load(fullfile(models_dir(), [name '.mat']));
  model = data.model;
  [m, n] = size(model.S);
  S = full(model.S);
  internal = find(any(S > 0, 1) & any(S < 0, 1) & (model.lb(:)' < 0 | model.ub(:)' > 0));
  p = numel(internal);
  N = rational_null(S(:, internal));
  K = 1000;
  % Columns [v; a; G]; rows S v = b, the big-M links, N' G = 0.
  E = sparse(1:p, internal, 1, p, n);
  A = [sparse(S), sparse(m, 2 * p);
       E, -spdiags(model.ub(internal), 0, p, p), sparse(p, p);
       E, spdiags(model.lb(internal), 0, p, p), sparse(p, p);
       sparse(p, n), (K + 1) * speye(p), speye(p);
       sparse(p, n), (K + 1) * speye(p), speye(p);
       sparse(size(N, 2), n + p), sparse(N')];
  rhs = [model.b(:); zeros(p, 1); model.lb(internal); ones(p, 1); K * ones(p, 1); zeros(size(N, 2), 1)];
  ctype = [repmat('S', 1, m), repmat('U', 1, p), repmat('L', 1, p), repmat('L', 1, p), ...
           repmat('U', 1, p), repmat('S', 1, size(N, 2))];
  lb = [model.lb(:); zeros(p, 1); -K * ones(p, 1)];
  ub = [model.ub(:); ones(p, 1); K * ones(p, 1)];
  vartype = [repmat('C', 1, n), repmat('I', 1, p), repmat('C', 1, p)];
  param = struct('msglev', 0, 'tolint', 1e-9, 'presol', 1);
  cost = [model.c(:); zeros(2 * p, 1)];
  [~, z, e, x] = glpk(cost, A, rhs, lb, ub, ctype, vartype, -1, param);
  if e || x.status ~= 5
    error('loopless_reference: no proven loopless optimum');
  end
  f = fopen(outFile, 'w');
  fprintf(f, '# %s: loopless minimum and maximum of every reaction, full big-M formulation (glpk)\n', name);
  fprintf(f, '# loopless optimum %.12g; columns: reaction, percent, minimum, maximum\n', z);
  for percent = [90 100]
    held = [A; cost']; heldType = [ctype 'L'];
    heldRhs = [rhs; z - (1 - percent / 100) * abs(z)];
    for j = 1:n
      unit = zeros(n + 2 * p, 1);
      unit(j) = 1;
      [~, lo, e1, x1] = glpk(unit, held, heldRhs, lb, ub, heldType, vartype, 1, param);
      [~, hi, e2, x2] = glpk(unit, held, heldRhs, lb, ub, heldType, vartype, -1, param);
      if e1 || e2 || x1.status ~= 5 || x2.status ~= 5
        error('loopless_reference: no proven optimum for reaction %d', j);
      end
      fprintf(f, '%s\t%d\t%.12g\t%.12g\n', model.rxns{j}, percent, lo, hi);
    end
  end
  fclose(f);
end

function N = rational_null(A)
% A basis of the null space of A: one column per free column of rref(A).
  [R, pivots] = rref(A);
  free = setdiff(1:size(A, 2), pivots);
  N = zeros(size(A, 2), numel(free));
  for k = 1:numel(free)
    N(free(k), k) = 1;
    N(pivots, k) = -R(1:numel(pivots), free(k));
  end
  N(abs(N) < 1e-12) = 0;
end
