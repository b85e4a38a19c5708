function kb = process_kb(field)
% PROCESS_KB  A memory figure of this Octave process from /proc/self/status
% in kB: 'VmRSS' (now) or 'VmHWM' (peak since the last reset_peak_memory).
  text = fileread('/proc/self/status');
  token = regexp(text, [field ':\s*(\d+)'], 'tokens', 'once');
  kb = str2double(token{1});
end
