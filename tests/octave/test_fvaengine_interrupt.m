function test_fvaengine_interrupt()
% Ctrl-C during a long fvaengine call, in a child Octave: the call ends
% soon (its threads stopped, nothing assigned), and the next call works.
% The child reads its commands from a file as a user types them, so that
% the interrupt returns to its prompt instead of ending it.
  here = fileparts(mfilename('fullpath'));
  build = fullfile(here, '..', '..', 'build', 'octave');
  folder = tempname();
  mkdir(folder);
  restore = onCleanup(@() remove_folder(folder));
  commands = fullfile(folder, 'commands.m');
  out = fullfile(folder, 'out.txt');
  fid = fopen(commands, 'w');
  fprintf(fid, 'addpath(''%s''); s = load(''%s''); m = s.model; n = size(m.S, 2);\n', build, ...
          fullfile(models_dir(), 'Recon3D.mat'));
  % Every reaction end solved on two threads: a minute or more of work.
  fprintf(fid, ['printf(''started\\n''); fflush(stdout); r = fvaengine(m.c, m.S, m.b, ' ...
                'm.csense, m.lb, m.ub, m.osense, (1:n)'', struct(''threads'', 2, ' ...
                '''inspect'', false));\n']);
  fprintf(fid, 'printf(''returned %%.3f assigned %%d\\n'', time(), exist(''r'', ''var'')); fflush(stdout);\n');
  fprintf(fid, ['r = fvaengine(m.c, m.S, m.b, m.csense, m.lb, m.ub, m.osense, (1:20)'', ' ...
                'struct(''threads'', 2)); printf(''next status %%d\\n'', r.status); fflush(stdout);\n']);
  fclose(fid);

  % Start the child, wait for its sweep, press Ctrl-C two seconds in.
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
