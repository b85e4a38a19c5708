function known = known_octave_only()
% KNOWN_OCTAVE_ONLY  Octave-only calls and syntax already found in the M
% files that the MATLAB route installs, as 'FILE: CONSTRUCT', that the
% check reports but lets pass until they are fixed. Empty it entry by
% entry as the files are fixed; add nothing here to silence a new one.
  known = {
  };
end
