function varargout = fva(model, varargin)
%FVA  Flux variability analysis of a metabolic model.
%
%   r = FVA(model) finds the optimum of the model's objective, holds the
%   objective at 90 % of that optimum, and returns the smallest and the
%   largest flux of every reaction.
%
%   r = FVA(model, name, value, ...) takes these options:
%     'percent'      share of the optimum to hold, 0 to 100 (default 90)
%     'reactions'    the reactions to analyse: ids (a cell array of ids or
%                    one id as text), reaction numbers, or a logical mask
%                    over model.rxns; any shape. Results come in this
%                    order; a reaction may be listed more than once.
%                    Default: every reaction.
%     'solver'       'glpk' (default, the bandmoor plug-in) or 'cplex'
%                    (the bandwick plug-in)
%     'fluxVectors'  true adds the flux vectors to r (default false)
%     'workers'      how many processes share the work (default 1). Above
%                    1 the reaction list is split into chunks, two per
%                    worker, run in Octave by parcellfun of the parallel
%                    package (pkg load parallel) and in MATLAB by parfor on
%                    the current pool. Each chunk solves the model's own
%                    optimum again before its reactions.
%     'progress'     true or false; by default on when the analysis is
%                    expected to take more than a few seconds. Shows how
%                    many reactions are done and the time left, on one
%                    line that updates in place. A run with one worker
%                    then analyses a sixteenth of the reactions first, to
%                    learn the pace, and the rest in chunks of ten
%                    minutes or more, reporting after each.
%
%   The model is a struct with the fields
%     S        m x n stoichiometric matrix (one column per reaction)
%     c        n objective coefficients
%     lb, ub   n lower and upper flux bounds; -Inf and Inf are allowed
%     b        m right-hand sides (default zeros)
%     csense   m characters, 'E' (=), 'G' (>=) or 'L' (<=) (default all 'E')
%     osense   -1 maximises, 1 minimises (default -1)
%     rxns     n reaction ids (default 'R1', 'R2', ...)
%   Vectors may be rows or columns. A field of the wrong size or type, an
%   unknown reaction id or option, or a model that the plug-in refuses is
%   an error that names the field or value.
%
%   The result r is a struct with the fields
%     rxns       ids of the analysed reactions, in the order asked
%     min, max   their smallest and largest flux (column vectors); an
%                unbounded flux is -Inf or Inf, a flux that was not found
%                is NaN
%     objective  the optimum of the model itself
%     percent    the share of it that was held
%     solver     'glpk' or 'cplex'
%     status     code: 0 the analysis ran to its end, 1 the model itself
%                       has no optimum, 2 the solver failed on a reaction
%                message: what the code means for this run, in words
%                reaction: the id of the reaction whose problem was not
%                       solved ('' when none)
%   and, with 'fluxVectors' true,
%     fba        n x 1 flux vector of the optimum
%     minFluxes  n x k; column i is the flux vector at which the i-th
%                reaction of r.rxns reached its minimum (NaN where that
%                flux is unbounded)
%     maxFluxes  likewise for the maxima
%
%   [lo, hi] = FVA(...) returns the minima and maxima alone; a status
%   other than 0 is then a warning (identifier fva:notSolved) that names
%   the reaction where the solver stopped. [lo, hi, status] = FVA(...)
%   returns the status instead of warning, as r = FVA(...) does.
%
%   When the solver fails on a reaction, the sweep of its chunk stops
%   there: that flux and every later one of the chunk (all minima come
%   before all maxima) are NaN. Other chunks are not affected.
%
%   Example (the toy network of the demo, in demo/):
%     model = toy_model();
%     r = fva(model);
%     disp([r.min r.max])
%     r = fva(model, 'reactions', {'PGI', 'EX_ac'}, 'percent', 100);
%     [lo, hi] = fva(model, 'reactions', 1:3, 'workers', 2);
%     fvaplot(r)
%
%   See also FVAPLOT, BANDMOOR, BANDWICK.

  if nargin < 1
    error('fva:badCall', 'fva needs a model: r = fva(model, name, value, ...).');
  end
  if nargout > 3
    error('fva:badCall', 'fva returns r, or [lo, hi], or [lo, hi, status].');
  end
  problem = read_model(model);
  opts = read_options(varargin, problem);
  problem.percent = opts.percent;
  problem.solver = opts.solver;
  require_plugin(opts.solver);

  asked = opts.reactions;
  [list, column] = distinct_reactions(asked, problem.n);
  [chunks, workers] = plan_chunks(list, opts);
  progress = progress_start(opts.progress, numel(list));
  cleanup = onCleanup(@() progress_forget(progress));  %#ok<NASGU> also on an error
  parts = run_chunks(problem, chunks, workers, opts.fluxVectors, progress);
  progress_finish(progress);

  r = assemble_result(problem, parts, asked, column, opts.fluxVectors);
  if nargout == 2 && r.status.code ~= 0
    warning('fva:notSolved', '%s', r.status.message);
  end
  if nargout <= 1
    varargout = {r};
  else
    varargout = {r.min, r.max, r.status};
    varargout = varargout(1:nargout);
  end
end
