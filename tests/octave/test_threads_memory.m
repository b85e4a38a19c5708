function test_threads_memory()
% Memory running short inside fva's threads (the engine and loopless FVA,
% on GLPK) ends the call with fva:outOfMemory or another error that says
% memory ran short, never the host, and the next call is right. Each run
% is a child Octave that limits its own address space to what it holds
% plus a margin; the margins step evenly from nothing to a little over
% what the call needs, measured first in an unlimited child. The children
% keep one malloc arena and small thread stacks, so that the steps are
% fine enough to fail allocations inside GLPK and not only the threads'
% own set-up.
  if system('command -v prlimit > /dev/null') ~= 0
    error('prlimit (util-linux) is needed to limit the children');
  end
  model = fullfile(models_dir(), 'e_coli_core.mat');
  warmUp = fullfile(models_dir(), 'mini.mat');
  steps = 40;
  for route = {'engine', 'loopless'}
    route = route{1};
    need = measured_need(route, model, warmUp);
    margins = round(linspace(0, need * 1.1, steps));
    lines = children_output(arrayfun(@(margin) child_command(route, model, warmUp, margin), margins, ...
                                     'UniformOutput', false));
    outcomes = cell(1, steps);
    for i = 1:steps
      limited = regexp(lines{i}, 'limited: ([^\n]*)', 'tokens', 'once');
      after = regexp(lines{i}, 'after: ([^\n]*)', 'tokens', 'once');
      if isempty(limited) || isempty(after)
        error('%s: the child with %d kB to spare did not end cleanly:\n%s', route, margins(i), ...
              lines{i});
      end
      outcomes{i} = limited{1};
      short = strncmp(outcomes{i}, 'error', 5) && mentions_memory(outcomes{i});
      if ~(strcmp(outcomes{i}, 'done') || short) || ~strcmp(after{1}, 'done')
        error('%s: with %d kB to spare the call ended "%s" and the next one %s', route, ...
              margins(i), outcomes{i}, after{1});
      end
    end
    if ~strcmp(outcomes{end}, 'done')
      error('%s: with %d kB to spare the call still ended "%s"', route, margins(end), outcomes{end});
    end
    if ~any(strncmp(outcomes, 'error fva:outOfMemory', 21))
      error('%s: no margin ended the call with fva:outOfMemory', route);
    end
  end
end

% Whether an outcome's words say that memory ran short.
function yes = mentions_memory(text)
  yes = ~isempty(regexpi(text, 'out of memory|memory exhausted|no memory', 'once'));
end

% kB that one unlimited call adds to a fresh child's peak size.
function need = measured_need(route, model, warmUp)
  [~, text] = system([child_command(route, model, warmUp, -1) ' 2>&1']);
  found = regexp(text, 'need (\d+) status 0', 'tokens', 'once');
  if isempty(found)
    error('%s: the unlimited call failed:\n%s', route, text);
  end
  need = str2double(found{1});
end

function command = child_command(route, model, warmUp, margin)
  here = fileparts(mfilename('fullpath'));
  built = fileparts(which('fvaengine'));
  call = sprintf('addpath(''%s'', ''%s''); threads_memory_child(''%s'', ''%s'', ''%s'', %d)', ...
                 here, built, route, model, warmUp, margin);
  command = sprintf(['ulimit -s 2048; MALLOC_ARENA_MAX=1 OPENBLAS_NUM_THREADS=1 ' ...
                     'octave-cli --norc --no-history --quiet --eval "%s"'], call);
end
