function test_fva_faults()
% Faults that fva must survive, each in a child Octave with a time limit:
% an interrupt (SIGINT to the whole process group, as Ctrl-C sends it)
% with one worker, with two and on the engine's threads, the whole child
% killed on the threads, a parallel worker killed mid-run, and a result
% lost in a worker's pipe with every worker alive. The child's temporary
% folder must be left empty, the workers ended, the finished work kept in
% the checkpoint folder or solved again.
  s = load(fullfile(models_dir(), 'Recon3D.mat'));
  model = s.model;
  check_interrupt_one_worker(model);
  check_interrupt_two_workers(model);
  plain = fva(model, 'reactions', 1:1600, 'threads', 2, 'progress', false);
  check_engine_checkpoint(model, plain, 'interrupt');
  check_engine_checkpoint(model, plain, 'killall');
  check_killed_worker(model);
  check_result_lost_in_pipe();
end

function check_result_lost_in_pipe()
  % An interrupt mid-transfer makes parcellfun fail in the load of a
  % worker's value, with every worker alive: that too is an interrupt.
  s = load(fullfile(models_dir(), 'e_coli_core.mat'));
  stand_in = tempname();
  mkdir(stand_in);
  fid = fopen(fullfile(stand_in, 'parcellfun.m'), 'w');
  fprintf(fid, 'function varargout = parcellfun(varargin)\n  error(''could not load variable'');\nend\n');
  fclose(fid);
  addpath(stand_in);
  caught = '';
  try
    fva(s.model, 'workers', 2, 'progress', false);
  catch e
    caught = e.identifier;
  end
  rmpath(stand_in);
  remove_folder(stand_in);
  assert(strcmp(caught, 'fva:interrupted'), 'a result lost in the pipe gave "%s"', caught);
end

function check_interrupt_one_worker(model)
  % The paced run saves its short first call; the interrupt comes during
  % the second and ends the run when that call returns.
  [out, box] = run_child(model, ['r = fva(model, ''reactions'', 1:200, ''workers'', 1, ' ...
                                 '''progress'', true, ''checkpoint'', checkpoint);'], ...
                         'checkpoint', 'interrupt');
  assert(~isempty(regexp(out, 'fva: interrupted\. 13 reaction\(s\) are finished and kept in', 'once')), out);
  assert(isempty(strfind(out, 'finished normally')), out);
  assert_empty(box.tmp);
  % The same call goes on from the checkpoint: only the rest is solved,
  % and the kept values are those of a plain run.
  text = evalc(['r = fva(model, ''reactions'', 1:200, ''workers'', 1, ''progress'', true, ' ...
                '''checkpoint'', box.checkpoint);']);
  assert(~isempty(strfind(text, '187 of 187 reactions done in')), text);
  assert(r.status.code == 0 && ~any(isnan([r.min; r.max])), r.status.message);
  first = fva(model, 'reactions', 1:13, 'workers', 1, 'progress', false);
  expect_close([r.min(1:13) r.max(1:13)], [first.min first.max], 1e-6, 'kept values');
  remove_box(box);
end

function check_interrupt_two_workers(model)
  [out, box] = run_child(model, ['r = fva(model, ''reactions'', 1:800, ''workers'', 2, ' ...
                                 '''progress'', true, ''checkpoint'', checkpoint);'], ...
                         'checkpoint', 'interrupt');
  % The two workers' first chunks end close together, so the interrupt
  % may find one or both of them kept, but never the whole run.
  assert(~isempty(regexp(out, 'caught fva:interrupted: fva: interrupted\. [246]00 reaction\(s\) are finished', 'once')), out);
  assert(~isempty(strfind(out, 'workers after: 0')), out);
  assert_empty(box.tmp);
  assert(numel(dir(fullfile(box.checkpoint, 'part_*.mat'))) >= 1, 'no part kept');
  remove_box(box);
end

function check_engine_checkpoint(model, plain, fault)
  % On the threads each finished chunk is saved as it ends: an interrupt
  % keeps those and the finished reactions of the chunk under way, a
  % killed process those; the same call then solves only the rest, and
  % gives the values of a run without a checkpoint (PLAIN): each chunk
  % holds the same certified optimum, and only values that solutions of
  % other chunks settled may differ, in their rounding.
  call = ['r = fva(model, ''reactions'', 1:1600, ''threads'', 2, ''progress'', false, ' ...
          '''checkpoint'', checkpoint);'];
  [out, box] = run_child(model, call, 'checkpoint', fault);
  assert(isempty(strfind(out, 'finished normally')), out);
  kept = part_reactions_in(box.checkpoint);
  assert(numel(kept) >= 200 && numel(kept) < 1600, '%d reactions kept:\n%s', numel(kept), out);
  if strcmp(fault, 'interrupt')
    said = regexp(out, '(\d+) reaction\(s\) are finished and kept in', 'tokens', 'once');
    assert(~isempty(said) && str2double(said{1}) == numel(kept), out);
  end
  checkpoint = box.checkpoint;
  r = fva(model, 'reactions', 1:1600, 'threads', 2, 'progress', false, 'checkpoint', checkpoint);
  assert(r.status.code == 0 && ~any(isnan([r.min; r.max])), r.status.message);
  assert(numel(part_reactions_in(checkpoint)) == 1600, 'the rest was not kept');
  expect_close([r.min r.max], [plain.min plain.max], 1e-6, 'resumed values');
  remove_box(box);
end

% The reactions that a checkpoint folder's parts answer.
function reactions = part_reactions_in(folder)
  reactions = [];
  for f = dir(fullfile(folder, 'part_*.mat'))'
    saved = load(fullfile(folder, f.name));
    reactions = [reactions; saved.part.reactions(:)];  %#ok<AGROW> a few parts
  end
end

function check_killed_worker(model)
  % One of two workers is killed once the first chunk is in; every value
  % still comes back, equal to the plug-in's own.
  list = 1:600;
  [out, box] = run_child(model, ['r = fva(model, ''reactions'', 1:600, ''workers'', 2, ' ...
                                 '''progress'', false); save(''-binary'', result, ''r'');'], ...
                         'tmp', 'kill');
  assert(~isempty(strfind(out, 'warning: A worker process (pid')), out);
  assert(~isempty(strfind(out, 'finished normally')), out);
  saved = load(box.result);
  r = saved.r;
  assert(r.status.code == 0 && ~any(isnan([r.min; r.max])), r.status.message);
  sample = list(1:37:end)';
  [fmin, fmax, ~, ~] = bandmoor(model.c, model.S, model.b, model.csense, model.lb, model.ub, 100, ...
                          model.osense, sample);
  expect_close([r.min(sample) r.max(sample)], [fmin(sample) fmax(sample)], 1e-6, 'after a lost worker');
  assert_empty(box.tmp);
  remove_box(box);
end

function [out, box] = run_child(model, call, watch, fault)
  % Run call in a child Octave in a session of its own, with a private
  % TMPDIR; once the first part file shows in the watched folder, send
  % the fault: SIGINT to the whole group, or SIGKILL to one worker.
  box.root = tempname();
  box.tmp = fullfile(box.root, 'tmp');
  box.checkpoint = fullfile(box.root, 'checkpoint');
  box.result = fullfile(box.root, 'result.mat');
  mkdir(box.tmp);
  save('-binary', fullfile(box.root, 'model.mat'), 'model');
  script = fullfile(box.root, 'child.m');
  fid = fopen(script, 'w');
  fprintf(fid, '%s\n', ...
    sprintf('addpath(''%s'');', fileparts(which('fva'))), ...
    'pkg load parallel', ...
    sprintf('load(''%s'');', fullfile(box.root, 'model.mat')), ...
    sprintf('checkpoint = ''%s''; result = ''%s'';', box.checkpoint, box.result), ...
    'try', ['  ' call], '  disp(''finished normally'');', ...
    'catch e', '  printf(''caught %s: %s\n'', e.identifier, e.message);', 'end', ...
    '[~, text] = system(sprintf(''pgrep -f "[r]feval_slave" -P %d | wc -l'', getpid()));', ...
    'printf(''workers after: %d\n'', str2double(text));');
  fclose(fid);
  folder = box.checkpoint;
  if strcmp(watch, 'tmp')
    folder = fullfile(box.tmp, '*');
  end
  signal = 'kill -INT -- -$child';
  if strcmp(fault, 'kill')
    signal = 'kill -KILL $(pgrep -f "[r]feval_slave" -P $child | head -1)';
  elseif strcmp(fault, 'killall')
    signal = 'kill -KILL -- -$child';
  end
  shell = fullfile(box.root, 'run.sh');
  fid = fopen(shell, 'w');
  fprintf(fid, '%s\n', ...
    sprintf('TMPDIR=%s setsid octave-cli --norc --no-history --quiet %s > %s/out.txt 2>&1 &', ...
            box.tmp, script, box.root), ...
    'child=$!', ...
    '( sleep 60; kill -KILL -- -$child ) 2> /dev/null &', ...
    'watchdog=$!', ...
    'for i in $(seq 1 400); do', ...
    sprintf('  ls %s/part_*.mat > /dev/null 2>&1 && break; sleep 0.1', folder), ...
    'done', ...
    signal, 'wait $child 2> /dev/null', 'kill $watchdog 2> /dev/null');
  fclose(fid);
  system(['bash ' shell]);
  out = fileread(fullfile(box.root, 'out.txt'));
end

% A check that passed leaves nothing behind; one that failed keeps its
% child's folder (script, output, model) to look at.
function remove_box(box)
  remove_folder(box.root);
end

function remove_folder(folder)
  confirm_recursive_rmdir(false, 'local');
  rmdir(folder, 's');
end

function assert_empty(folder)
  names = setdiff({dir(folder).name}, {'.', '..'});
  assert(isempty(names), 'left in the temporary folder: %s', strjoin(names, ', '));
end
