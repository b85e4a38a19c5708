function [lo, hi, z] = fva_reference(model, percent, reactions)
% FVA_REFERENCE  FVA built and solved from scratch with Octave's own glpk,
% one LP at a time, for checking the plug-ins. Maximises unless
% model.osense is 1; the objective row holds the objective where the
% plug-ins hold it (fvaheldobjective).
  [m, n] = size(model.S);
  ctype = model.csense(:)';
  ctype(ctype == 'E') = 'S';
  ctype(ctype == 'G') = 'L';
  ctype(ctype == 'L' & model.csense(:)' == 'L') = 'U';
  vartype = repmat('C', 1, n);
  param.msglev = 0;
  minimising = isfield(model, 'osense') && fvaminimises(model.osense);
  [~, z, err] = glpk(model.c, model.S, model.b, model.lb, model.ub, ctype, vartype, ...
                     1 - 2 * ~minimising, param);
  if err ~= 0
    error('reference FBA failed (%d)', err);
  end
  target = fvaheldobjective(z, ~minimising, percent);
  rowtype = 'L';
  if minimising
    rowtype = 'U';
  end
  A = [model.S; model.c(:)'];
  b = [model.b; target];
  ct = [ctype rowtype];
  lo = zeros(numel(reactions), 1);
  hi = lo;
  for i = 1:numel(reactions)
    e = zeros(n, 1);
    e(reactions(i)) = 1;
    [~, lo(i)] = glpk(e, A, b, model.lb, model.ub, ct, vartype, 1, param);
    [~, hi(i)] = glpk(e, A, b, model.lb, model.ub, ct, vartype, -1, param);
  end
end
