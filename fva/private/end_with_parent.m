function end_with_parent()
% Make this worker process end when its parent does. A parent killed
% outright (SIGKILL) cannot stop its workers, which would run their chunks
% on as orphans; a shell beside the worker looks once a second whether
% the worker's parent is still the one that started it, and ends the
% worker when it is not. Once per worker; Linux only (/proc).
  persistent watched
  if ~exist('OCTAVE_VERSION', 'builtin') || ~exist('/proc/self/stat', 'file')
    return                  % MATLAB's pool ends its own workers
  end
  parent = getppid();
  if isequal(watched, parent)
    return
  end
  watched = parent;
  % Fields of /proc/PID/stat after the command's closing parenthesis: 1
  % is the state (Z once the worker has ended), 2 the parent's pid, 20 the
  % start time, which tells the worker from a later process with its pid.
  field = '$(sed "s/.*) //" /proc/WORKER/stat 2>/dev/null | cut -d" " -fFIELD)';
  state = strrep(field, 'FIELD', '1');
  ppid = strrep(field, 'FIELD', '2');
  start = strrep(field, 'FIELD', '20');
  % The shell first closes what it inherited from the worker (its pipes to
  % the parent among them), so that it holds up no one's reading.
  watch = ['for fd in /proc/$$/fd/*; do n=${fd##*/}; [ $n -gt 2 ] && eval "exec $n>&-"; ' ...
           'done 2> /dev/null; started=' start '; ' ...
           'while [ "' ppid '" = PARENT ] && [ "' state '" != Z ]; do sleep 1; done; ' ...
           '[ -n "$started" ] && [ "' start '" = "$started" ] && [ "' state '" != Z ] && ' ...
           'kill -9 WORKER'];
  watch = strrep(strrep(watch, 'WORKER', sprintf('%d', getpid())), 'PARENT', sprintf('%d', parent));
  system(sprintf('bash -c ''%s'' < /dev/null > /dev/null 2>&1 &', watch));
end
