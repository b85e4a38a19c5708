function interrupt_child(model, longCall, nextCall)
% INTERRUPT_CHILD  Ctrl-C two seconds into longCall in a child Octave that
% has loaded models/MODEL.mat as m (n its reactions): the call must end
% within 2 s of the signal, assigning nothing, and nextCall (which sets r)
% must then work (r.status 0). The child reads its commands from a file as
% a user types them, so that the interrupt returns to its prompt instead
% of ending it.
  here = fileparts(mfilename('fullpath'));
  build = fullfile(here, '..', '..', 'build', 'octave');
  folder = tempname();
  mkdir(folder);
  restore = onCleanup(@() remove_folder(folder));
  commands = fullfile(folder, 'commands.m');
  out = fullfile(folder, 'out.txt');
  fid = fopen(commands, 'w');
  fprintf(fid, 'addpath(''%s''); s = load(''%s''); m = s.model; n = size(m.S, 2);\n', build, ...
          fullfile(models_dir(), [model '.mat']));
  fprintf(fid, 'printf(''started\\n''); fflush(stdout); r = %s;\n', longCall);
  fprintf(fid, 'printf(''returned %%.3f assigned %%d\\n'', time(), exist(''r'', ''var'')); fflush(stdout);\n');
  fprintf(fid, 'r = %s; printf(''next status %%d\\n'', r.status); fflush(stdout);\n', nextCall);
  fclose(fid);

  % Start the child, wait for its call, press Ctrl-C two seconds in.
  script = sprintf(['timeout 120 octave-cli --norc --no-history --quiet --interactive ' ...
                    '< ''%s'' > ''%s'' 2>&1 & child=$!; ' ...
                    'for i in $(seq 600); do grep -q started ''%s'' && break; sleep 0.1; done; ' ...
                    'sleep 2; date +sent%%s.%%N >> ''%s.sent''; kill -INT $child; wait $child'], ...
                   commands, out, out, out);
  system(script);
  text = fileread(out);
  sent = sscanf(fileread([out '.sent']), 'sent%f');
  got = regexp(text, 'returned ([0-9.]+) assigned (\d)', 'tokens', 'once');
  assert(~isempty(got), 'the interrupted call did not return to the prompt: %s', text);
  latency = str2double(got{1}) - sent;
  printf('     Ctrl-C ended the call %.2f s after the signal\n', latency);
  assert(latency < 2, 'Ctrl-C took %.2f s to end the call', latency);
  assert(strcmp(got{2}, '0'), 'the interrupted call assigned its result');
  assert(~isempty(strfind(text, 'next status 0')), 'the next call failed: %s', text);
end

function remove_folder(folder)
  confirm_recursive_rmdir(false, 'local');
  rmdir(folder, 's');
end
