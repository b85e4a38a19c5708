function bytes = model_bytes(model)
% MODEL_BYTES  The model's own size: S as Octave stores it (values, row
% indices, column starts) and the vectors b, c, lb, ub, csense.
  [m, n] = size(model.S);
  bytes = nnz(model.S) * 16 + (n + 1) * 8 + (m + 3 * n) * 8 + m;
end
