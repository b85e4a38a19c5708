function text = build_step()
% What builds the MEX files on this host, for the messages that find one
% missing.
  if exist('OCTAVE_VERSION', 'builtin')
    text = 'run make in the repository (or pkg install its Octave package)';
  else
    text = 'run build_mex in the repository''s matlab/ folder';
  end
end
