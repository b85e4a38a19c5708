function threads_memory_child(route, modelFile, warmUpFile, margin)
% THREADS_MEMORY_CHILD  One run of test_threads_memory, in a child Octave.
% Runs fva on two threads of GLPK on ROUTE ('engine' or 'loopless') on the
% small model in WARMUPFILE, which loads every function the run needs.
% Then loads the model in MODELFILE, limits the process's address space to
% what it holds plus MARGIN kB, runs fva on it, lifts the limit and runs it
% again. Prints how the limited run ended ('done', 'error IDENTIFIER:
% first line', or 'wrong' when it ended without an error but with other
% values than the run after it) and how the run after it did ('after:
% done' when it ran to its end with every value finite). Values agree
% within 1e-9 of their size: which solution settles an end differs with
% the threads' timing, and with it the last bits of a value. With MARGIN
% < 0 it sets no limit and prints the kB that the run added to the
% process's peak size instead.
  options = {'solver', 'glpk', 'threads', 2, 'progress', false, 'loopless', strcmp(route, 'loopless')};
  s = load(warmUpFile);
  fva(s.model, options{:}, 'threads', 1, 'errors', false);
  s = load(modelFile);
  args = [{s.model}, options];
  if margin < 0
    before = process_kb('VmSize');
    r = fva(args{:});
    printf('need %d status %d\n', process_kb('VmPeak') - before, r.status.code);
    return;
  end

  limit_address_space(process_kb('VmSize') + margin);
  try
    got = fva(args{:});
    limit_address_space(Inf);
    limited = 'done';
  catch err
    limit_address_space(Inf);
    limited = sprintf('error %s: %s', err.identifier, strtok(err.message, sprintf('\n')));
  end
  want = fva(args{:});
  after = 'wrong';
  if want.status.code == 0 && all(isfinite([want.min; want.max]))
    after = 'done';
  end
  if strcmp(limited, 'done')
    limited = outcome(got, want);
  end
  printf('limited: %s\nafter: %s\n', limited, after);
end

function text = outcome(got, want)
  text = 'wrong';
  near = @(a, b) all(abs(a - b) <= 1e-9 * max(1, abs(b)));
  if got.status.code == 0 && near(got.min, want.min) && near(got.max, want.max)
    text = 'done';
  end
end
