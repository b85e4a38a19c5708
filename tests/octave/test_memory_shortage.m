function test_memory_shortage()
% Memory running short inside a plug-in call ends that call cleanly (RES,
% console text and no outputs, or a host error), never the host, and the
% next call works. Each run is a child Octave that limits its own address
% space to what it holds plus a margin and calls the plug-in; the margins
% step evenly from nothing to a little over what the call needs, measured
% first in an unlimited child, so that every allocation of the call fails
% in some run wherever the host's own size lies.
  if system('command -v prlimit > /dev/null') ~= 0
    error('prlimit (util-linux) is needed to limit the children');
  end
  model = fullfile(models_dir(), 'iJO1366.mat');
  steps = 48;
  for plugin = {'bandwick', 'bandmoor'}
    plugin = plugin{1};
    need = measured_need(plugin, model);
    margins = round(linspace(0, need * 1.1, steps));
    outputs = 4 + 3 * mod(1:steps, 2);   % alternately four and seven
    lines = run_children(plugin, model, margins, outputs);
    outcomes = cell(1, steps);
    for i = 1:steps
      limited = regexp(lines{i}, 'limited: ([^\n]*)', 'tokens', 'once');
      after = regexp(lines{i}, 'after: RES (\d+)', 'tokens', 'once');
      if isempty(limited) || isempty(after)
        error('%s: the child with %d kB to spare (%d outputs) did not end cleanly:\n%s', ...
              plugin, margins(i), outputs(i), lines{i});
      end
      if strcmp(limited{1}, 'wrong') || ~strcmp(after{1}, '0')
        error('%s: with %d kB to spare the call ended "%s" and the next one RES %s', ...
              plugin, margins(i), limited{1}, after{1});
      end
      outcomes{i} = limited{1};
    end
    % The sweep reached past the shortage: the widest margins suffice.
    if ~strcmp(outcomes{end}, 'done')
      error('%s: with %d kB to spare the call still ended "%s"', plugin, margins(end), ...
            outcomes{end});
    end
    if all(strcmp(outcomes, 'done'))
      error('%s: no margin made the call run short of memory', plugin);
    end
  end
end

% kB that one unlimited call adds to a fresh child's peak size.
function need = measured_need(plugin, model)
  text = child_output(child_command(plugin, model, 4, -1));
  found = regexp(text, 'need (\d+) RES 0', 'tokens', 'once');
  if isempty(found)
    error('%s: the unlimited call failed:\n%s', plugin, text);
  end
  need = str2double(found{1});
end

% The output of every child, four at a time.
function lines = run_children(plugin, model, margins, outputs)
  commands = arrayfun(@(i) child_command(plugin, model, outputs(i), margins(i)), ...
                      1:numel(margins), 'UniformOutput', false);
  lines = children_output(commands);
end

function command = child_command(plugin, model, outputs, margin)
  here = fileparts(mfilename('fullpath'));
  plugins = fileparts(which(plugin));
  call = sprintf('addpath(''%s'', ''%s''); memory_shortage_child(''%s'', ''%s'', 5, %d, %d)', ...
                 here, plugins, plugin, model, outputs, margin);
  command = sprintf('OPENBLAS_NUM_THREADS=1 octave-cli --norc --no-history --quiet --eval "%s"', ...
                    call);
end

function text = child_output(command)
  [~, text] = system([command ' 2>&1']);
end
