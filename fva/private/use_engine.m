function yes = use_engine(args, opts)
% Whether fva runs on the threaded engine: the default, unless the caller
% chose the process route ('workers') or the CPLEX plug-in, or the engine
% is not built.
  names = args(1:2:end);
  named = @(name) any(cellfun(@(a) ischar(a) && strcmpi(a, name), names));
  if named('threads') && named('workers')
    error('fva:badOption', ['threads (one process) and workers (several processes) ' ...
                            'are two routes: give one of them.']);
  end
  yes = ~named('workers') && ~strcmp(opts.solver, 'cplex');
  if opts.exact && ~yes
    error('fva:badOption', ['exact certifies the ends the threads solve; it does not ' ...
                            'apply to workers or the cplex plug-in.']);
  end
  if named('workers') && strcmp(opts.solver, 'clp')
    error('fva:badOption', ['clp runs on the engine''s threads; with workers the solvers ' ...
                            'are glpk and cplex.']);
  end
  if named('threads') && strcmp(opts.solver, 'cplex')
    error('fva:badOption', ['threads run the engine on glpk or clp; the cplex plug-in ' ...
                            'runs with workers.']);
  end
  % Where the engine is not built (a MATLAB build of the plug-ins alone),
  % the default is the plug-ins' route; asking for threads is an error.
  if yes && exist('fvaengine') ~= 3  %#ok<EXIST> only the built MEX file can run
    if named('threads') || strcmp(opts.solver, 'clp')
      error('fva:noSolver', 'fvaengine is not built: %s; or use ''workers'', 1.', build_step());
    end
    yes = false;
  end
end
