function engine_plugin_memory(name, out)
% ENGINE_PLUGIN_MEMORY  Peak memory of one bandmoor and one bandwick call
% over the loaded model (kB), on 200 reactions: what a call holds beyond
% the model is its solver's copy, whatever the list's length.
  s = load(fullfile('..', 'models', [name '.mat']));
  m = s.model;
  n = size(m.S, 2);
  list = round(linspace(1, n, 200))';
  plugins = {'bandmoor', @bandmoor; 'bandwick', @bandwick};
  for p = 1:2
    reset_peak_memory();
    before = process_kb('VmRSS');
    [lo, hi, z, res] = plugins{p, 2}(m.c, m.S, m.b, m.csense, m.lb, m.ub, 90, m.osense, list);  %#ok<ASGLU>
    peak = process_kb('VmHWM') - before;
    fid = fopen(out, 'a');
    fprintf(fid, '%s %s 1 0 0 0 %d %d\n', name, plugins{p, 1}, peak, res);
    fclose(fid);
  end
end
