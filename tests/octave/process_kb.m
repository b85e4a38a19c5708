function kb = process_kb(field)
% PROCESS_KB  A size field of /proc/self/status (VmSize, VmPeak, ...) in kB.
  status = fileread('/proc/self/status');
  kb = sscanf(regexp(status, [field ':\s*(\d+)'], 'tokens', 'once'){1}, '%d');
end
