function yes = output_is_terminal()
% Whether this session's output shows a carriage return as a return to the
% line's start: a terminal, or the host's own command window.
  if exist('OCTAVE_VERSION', 'builtin')
    yes = isguirunning();
  else
    yes = usejava('desktop');
  end
  if ~yes && isunix()
    % The shell's test inherits this process's standard output.
    yes = system('test -t 1') == 0;
  end
end
