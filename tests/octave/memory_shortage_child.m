function memory_shortage_child(plugin, modelFile, listed, outputs, margin)
% MEMORY_SHORTAGE_CHILD  One run of test_memory_shortage, in a child Octave.
% Loads the model in MODELFILE, limits the process's address space to what
% it holds plus MARGIN kB, calls PLUGIN with OUTPUTS outputs on the first
% LISTED reactions, lifts the limit and calls it again. Prints how the
% limited call ended ('done', 'RES n', 'no outputs', 'error ...', or
% 'wrong' when it gave RES 0 with other values than the call after it)
% and the RES of the call after it. With MARGIN < 0 it sets no limit and
% prints the kB that the call added to the process's peak size instead.
  s = load(modelFile);
  m = s.model;
  args = {m.c, m.S, m.b, m.csense, m.lb, m.ub, 90, m.osense, (1:listed)'};
  if margin < 0
    before = process_kb('VmSize');
    [~, ~, ~, res] = feval(plugin, args{:});
    printf('need %d RES %d\n', process_kb('VmPeak') - before, res);
    return;
  end

  limit_address_space(process_kb('VmSize') + margin);
  got = cell(1, outputs);
  try
    [got{:}] = feval(plugin, args{:});
    limit_address_space(Inf);
    limited = '';
  catch err
    limit_address_space(Inf);
    limited = ['error ' strtok(err.message, sprintf('\n'))];
  end

  want = cell(1, outputs);
  [want{:}] = feval(plugin, args{:});
  if isempty(limited)
    if any(cellfun(@isempty, got(1:4)))
      limited = 'no outputs';
    elseif got{4} ~= 0
      limited = sprintf('RES %d', got{4});
    elseif ~isequal(got, want)
      limited = 'wrong';
    else
      limited = 'done';
    end
  end
  printf('limited: %s\nafter: RES %d\n', limited, want{4});
end
