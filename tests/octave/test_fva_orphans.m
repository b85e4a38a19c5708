function test_fva_orphans()
% Workers of the process route end with their parent: after the Octave
% that runs fva with 'workers', 2 is killed outright (SIGKILL), its worker
% processes, busy with a long chunk each, are gone within seconds.
  [folder, cleanup] = scratch_folder();  %#ok<ASGLU> removes the folder at the end
  child = fullfile(folder, 'child.m');
  fid = fopen(child, 'w');
  fprintf(fid, ['addpath(''%s''); s = load(''%s'');\n' ...
                'r = fva(s.model, ''workers'', 2, ''progress'', false);\n'], ...
          fileparts(which('fva')), fullfile(models_dir(), 'Recon3D.mat'));
  fclose(fid);
  % The parent's octave children are its workers; once both are busy the
  % parent is killed, and their pids are written down.
  script = sprintf(['octave-cli --norc --no-history --quiet %s > /dev/null 2>&1 & parent=$!; ' ...
                    'for i in $(seq 600); do ' ...
                    '  workers=$(pgrep -P $parent octave | tr "\\n" " "); ' ...
                    '  [ $(echo $workers | wc -w) -ge 2 ] && break; sleep 0.1; done; ' ...
                    'sleep 1; kill -9 $parent; echo $workers'], child);
  [~, out] = system(script);
  workers = sscanf(out, '%d');
  assert(numel(workers) == 2, 'no two workers started: %s', out);
  stop = onCleanup(@() end_processes(workers));  %#ok<NASGU>
  alive = true(size(workers));
  for wait = 1:100                      % ten seconds at most; a chunk takes half a minute
    alive = arrayfun(@(p) exist(sprintf('/proc/%d', p), 'dir') == 7, workers);
    if ~any(alive)
      break
    end
    pause(0.1);
  end
  assert(~any(alive), 'workers %s ran on after their parent was killed', ...
         num2str(workers(alive)'));
end

function end_processes(pids)
  for pid = pids(:)'
    if exist(sprintf('/proc/%d', pid), 'dir')
      kill(pid, 9);
    end
  end
end
