function opts = engine_solver(args, opts)
% On the engine, a solver the caller did not name is the one measured
% faster for the model's size: fvaengine's 'auto'.
  names = args(1:2:end);
  if ~any(cellfun(@(a) ischar(a) && strcmpi(a, 'solver'), names))
    opts.solver = 'auto';
  end
end
