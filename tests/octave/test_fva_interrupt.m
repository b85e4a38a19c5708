function test_fva_interrupt()
% Ctrl-C on the threads keeps what was found: by default fva ends with
% fva:interrupted and leaves the partial result (status 3, NaN for the
% rest) in fva_interrupted; with 'errors', false it returns it. The next
% call works, and no interrupt is left pending to end it.
  % Two seconds into loopless FVA on iJO1366 no end may be found yet: the
  % loop network comes first.
  cases = {
    % model      call                                          kept in            some found
    'Recon3D',   'fva(m, ''threads'', 1)',                     'fva_interrupted', true
    'Recon3D',   'fva(m, ''threads'', 1, ''errors'', false)',  'r',               true
    'iJO1366',   'fva(m, ''threads'', 1, ''loopless'', true)', 'fva_interrupted', false
  };
  for i = 1:size(cases, 1)
    text = interrupted_run(cases{i, 1}, cases{i, 2}, cases{i, 3});
    got = regexp(text, 'kept (\d+) found (\d+) of (\d+)', 'tokens', 'once');
    assert(~isempty(got), '%s: nothing kept: %s', cases{i, 2}, text);
    got = str2double(got);
    assert(got(1) == 3 && (got(2) > 0 || ~cases{i, 4}) && got(2) < got(3), ...
           '%s: status %d, %d of %d ends', cases{i, 2}, got(1), got(2), got(3));
    if strcmp(cases{i, 2}, 'fva_interrupted')
      assert(~isempty(strfind(text, 'error: fva: Interrupted (Ctrl-C)')), '%s: %s', cases{i, 2}, text);
    end
    assert(~isempty(strfind(text, 'next status 0')), '%s: the next call failed: %s', ...
           cases{i, 2}, text);
  end
end

function text = interrupted_run(model, call, kept)
  % A child Octave that reads its commands as a user types them, so that
  % Ctrl-C, two seconds into the call, returns to its prompt.
  [folder, cleanup] = scratch_folder();  %#ok<ASGLU> removes the folder at the end
  commands = fullfile(folder, 'commands.m');
  out = fullfile(folder, 'out.txt');
  fid = fopen(commands, 'w');
  fprintf(fid, 'addpath(''%s''); s = load(''%s''); m = s.model;\n', fileparts(which('fva')), ...
          fullfile(models_dir(), [model '.mat']));
  fprintf(fid, 'printf(''started\\n''); fflush(stdout); r = %s;\n', call);
  fprintf(fid, ['k = %s; printf(''kept %%d found %%d of %%d\\n'', k.status.code, ' ...
                'sum(~isnan([k.min; k.max])), 2 * numel(k.min)); fflush(stdout);\n'], kept);
  fprintf(fid, ['q = fva(m, ''reactions'', 1:20, ''threads'', 1); pause(0.5); ' ...
                'printf(''next status %%d\\n'', q.status.code); fflush(stdout);\n']);
  fclose(fid);
  script = sprintf(['timeout 120 octave-cli --norc --no-history --quiet --interactive ' ...
                    '< ''%s'' > ''%s'' 2>&1 & child=$!; ' ...
                    'for i in $(seq 600); do grep -q started ''%s'' && break; sleep 0.1; done; ' ...
                    'sleep 2; kill -INT $child; wait $child'], commands, out, out);
  system(script);
  text = fileread(out);
end
