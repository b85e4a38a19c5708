function measure_coldstart(matFile, sample)
% MEASURE_COLDSTART  FVA the way a user without the toolkit writes it:
% every LP built and solved from scratch by Octave's own glpk, presolver
% on, with the objective row added as bandmoor adds it. With sample < n
% only that many reactions, evenly spread, are solved, and the time of
% all 2n + 1 LPs is extrapolated from them. Prints one line of figures.
  data = load(matFile);
  model = data.model;
  [m, n] = size(model.S);
  picked = unique(round(linspace(1, n, min(sample, n))));
  ctype = repmat('S', 1, m);
  ctype(model.csense(:)' == 'G') = 'L';
  ctype(model.csense(:)' == 'L') = 'U';
  vartype = repmat('C', 1, n);
  param.msglev = 0;
  param.presol = 1;
  maximising = ~fvaminimises(model.osense);

  reset_peak_memory();
  base = process_kb('VmRSS');
  started = tic;
  [~, z] = glpk(model.c, model.S, model.b, model.lb, model.ub, ctype, vartype, ...
                1 - 2 * maximising, param);
  initialSeconds = toc(started);
  target = fvaheldobjective(z, maximising, 90);
  rowType = 'L';
  if ~maximising
    rowType = 'U';
  end
  A = [model.S; model.c(:)'];
  b = [model.b; target];
  rowTypes = [ctype rowType];
  total = 0;
  for j = picked
    e = zeros(n, 1);
    e(j) = 1;
    [~, lo] = glpk(e, A, b, model.lb, model.ub, rowTypes, vartype, 1, param);
    [~, hi] = glpk(e, A, b, model.lb, model.ub, rowTypes, vartype, -1, param);
    total = total + lo + hi;
  end
  measured = toc(started);
  peak = process_kb('VmHWM');

  perReaction = (measured - initialSeconds) / numel(picked);
  seconds = initialSeconds + perReaction * n;
  printf('way=coldstart seconds=%.6f lps=%d checksum=%.12g optimum=%.12g base_kb=%d peak_kb=%d model_bytes=%d dims=%dx%d sampled=%d measured_seconds=%.6f\n', ...
         seconds, 2 * n + 1, total, z, base, peak, model_bytes(model), n, m, numel(picked), measured);
end
