function measure_plugin(plugin, matFile, nout, listed)
% MEASURE_PLUGIN  One FVA call of a plug-in (bandmoor or bandwick) at 90
% percent, with nout outputs (4 or 7), over the first `listed` reactions
% (all when listed is Inf). Prints one line of name=value figures: the
% call's seconds, its peak memory beyond the process size just before it,
% and that size (the host's footprint with the model loaded).
  data = load(matFile);
  model = data.model;
  n = size(model.S, 2);
  reactions = (1:min(n, listed))';
  solver = str2func(plugin);
  try
    solver();   % loads the plug-in and its libraries before the measurement
  catch
  end
  args = {model.c, model.S, model.b, model.csense, model.lb, model.ub, 90, ...
          model.osense, reactions};

  reset_peak_memory();
  base = process_kb('VmRSS');
  started = tic;
  if nout == 7
    [lo, hi, z, res, fba, vmin, vmax] = solver(args{:});
  else
    [lo, hi, z, res] = solver(args{:});
  end
  seconds = toc(started);
  peak = process_kb('VmHWM');

  finite = [lo(isfinite(lo)); hi(isfinite(hi))];
  printf('way=%s%d seconds=%.6f lps=%d checksum=%.12g res=%d optimum=%.12g base_kb=%d peak_kb=%d model_bytes=%d listed=%d output_bytes=%d\n', ...
         plugin, nout, seconds, 2 * numel(reactions) + 1, sum(finite), res, z, base, peak, ...
         model_bytes(model), numel(reactions), 8 * n * (2 * numel(reactions) + 1) * (nout == 7));
end
