function reset_peak_memory()
% RESET_PEAK_MEMORY  Set VmHWM back to the current size, so that it then
% shows the peak of what follows alone.
  f = fopen('/proc/self/clear_refs', 'w');
  fprintf(f, '5');
  fclose(f);
end
