function varargout = fva(model, varargin)
%FVA  Flux variability analysis of a metabolic model.
%
%   r = FVA(model) finds the optimum of the model's objective, holds the
%   objective at that optimum, and returns the smallest and the largest
%   flux of every reaction. The model is a struct (below) or the name of a
%   model file that FVAREAD reads: SBML (.xml, .xml.gz) or a COBRA .mat
%   file, e.g. r = FVA('models/source/e_coli_core.xml.gz').
%
%   r = FVA(model, name, value, ...) takes these options:
%     'percent'      how near the optimum to hold the objective, in percent
%                    from 0 to 100 (default 100, as in cobrapy's fraction
%                    1.0 and the MATLAB toolboxes); see "The held
%                    objective" below. A percent between 0 and 1 is taken
%                    as a percentage, with a warning: 0.9 means 0.9 %.
%     'reactions'    the reactions to analyse: ids (a cell array of ids or
%                    one id as text), reaction numbers, or a logical mask
%                    over model.rxns; any shape. Results come in this
%                    order; a reaction may be listed more than once.
%                    Default: every reaction.
%     'threads'      how many threads of this process share the work
%                    (default: every core the process may use). This is
%                    the default route: the threaded engine FVAENGINE
%                    solves the optimum once, gives each thread its own
%                    copy of the problem, hands the reactions out in small
%                    chunks, and skips every minimum or maximum that a
%                    solution already seen shows at the reaction's own
%                    bound. Progress comes from inside the call, and
%                    Ctrl-C ends it at once.
%     'solver'       'glpk' or 'clp' on the threads (default: the one
%                    measured faster for the model's size, CLP from 7,000
%                    reactions); 'cplex' is the bandwick plug-in, on the
%                    process route. With 'workers', 'glpk' (the default
%                    there) is the bandmoor plug-in.
%     'fluxVectors'  true adds the flux vectors to r (default false)
%     'workers'      the process route, through the plug-ins, for MATLAB
%                    pools and for spreading over machines: how many
%                    processes share the work. Above 1 the reaction list
%                    is split into chunks, two per worker, run in Octave by
%                    parcellfun of the parallel package (pkg load
%                    parallel) and in MATLAB by parfor on the current
%                    pool. Each chunk solves the model's own optimum again
%                    before its reactions.
%     'loopless'     true finds loopless ranges (default false): only flux
%                    vectors with no flux around a cycle of internal
%                    reactions count, and the objective is held near its
%                    loopless optimum. The ranges are exact (those of the
%                    big-M mixed-integer form of the loop law), found by
%                    FVALOOPLESS on this process's threads, mostly by
%                    linear programmes; r.counts tells how many reaction
%                    ends took a mixed-integer solve. A reaction is
%                    internal when its column has both a substrate and a
%                    product. Flux vectors, when asked, are loop-free.
%                    Runs with 'threads' and 'solver' 'glpk' or 'clp',
%                    with the progress line of the threads; Ctrl-C ends
%                    it.
%     'looplessSeconds'  time budget of a loopless run, from its start
%                    (default 540, which keeps a genome-scale model within
%                    ten minutes): no mixed-integer solve of a reaction
%                    end runs past it, and each end it leaves open is NaN,
%                    marked in r.status.unsettled, with its bounds, under
%                    a warning (fva:unsettled).
%     'progress'     true or false; by default on when the analysis is
%                    expected to take more than a few seconds. Shows how
%                    many reactions are done and the time left: on a
%                    terminal on one line that updates in place, in a log
%                    (output to a file) on a line of its own every few
%                    seconds. A run with one worker then analyses a
%                    sixteenth of the reactions first, to learn the pace,
%                    and the rest in chunks of ten minutes or more,
%                    reporting after each.
%     'errors'       true (default): a model with no optimum is an error,
%                    fva:infeasible or fva:unbounded (fva:noOptimum when
%                    the solver gave no answer); false returns r with
%                    status 1, NaN everywhere, and the cause in
%                    r.status.message and r.status.identifier. It also
%                    governs Ctrl-C on the threads (below).
%     'exact'        true certifies every reaction end the threads solve
%                    (default false): its final basis is checked feasible
%                    and optimal for the model's own data in extended
%                    precision, and glp_exact finishes from it where it is
%                    not. It costs two to twenty times the default sweep
%                    (bench/engine_trust.md); the default already verifies
%                    every solution, more cheaply (see "The held
%                    objective"). The threads only.
%     'checkpoint'   a folder that keeps every finished chunk (default:
%                    none). A later call with the same model, options and
%                    folder solves only what the folder does not hold yet,
%                    so an interrupted, killed or failed run goes on where
%                    it stopped, with the same results. A folder of
%                    another analysis is refused. On the threads the
%                    reactions go to the engine in up to eight chunks (of
%                    50 or more), each saved when it ends; an interrupt
%                    keeps the finished reactions of the chunk under way
%                    too. With 'workers', every finished chunk of the
%                    process route.
%     'conditions'   FVA under each of several conditions (media,
%                    knock-outs, forced fluxes) in one call on the threads:
%                    a struct array with the fields name, rxns (ids or
%                    numbers), lb and ub (one new bound each), or the name
%                    of a tab-separated table file with the columns
%                    condition, reaction, lower, upper (a line per changed
%                    bound; an optional header line). r is then a struct
%                    array, one fva result per condition, with its name in
%                    r(i).condition; a condition with no optimum has status
%                    1 and the others still run.
%     'pfbaFactor'   F >= 1: the ranges among the flux vectors that hold
%                    the objective (as 'percent' says) and whose total
%                    absolute flux is at most F times its least there
%                    (cobrapy's pfba_factor); r.minimumTotal is that least
%                    total. On the threads.
%
%   On the threads (the default route, and loopless), an interrupt
%   (Ctrl-C) stops every thread at once and keeps what was found: fva
%   ends with the error fva:interrupted, and the result so far is left in
%   the variable fva_interrupted of the base workspace, with status 3 and
%   NaN for every value not found (with 'checkpoint', the finished ones are
%   kept in the folder too). With 'errors', false, or a third output, fva
%   returns that result instead. (In Octave; in MATLAB the
%   interrupt ends the call and keeps nothing.)
%
%   On the process route an interrupt (Ctrl-C) ends the analysis when the
%   running plug-in call returns; with several workers, at once, and the
%   workers are ended. fva then says so, and what it kept: with
%   'checkpoint', every finished chunk. A worker process that dies
%   (killed, or out of memory) is told by a warning (fva:workerLost); the
%   other workers are stopped and the reactions that no worker delivered
%   are solved in this process.
%
%   The model is a struct with the fields
%     S        m x n stoichiometric matrix (one column per reaction)
%     c        n objective coefficients
%     lb, ub   n lower and upper flux bounds; -Inf and Inf are allowed
%     b        m right-hand sides (default zeros)
%     csense   m characters, 'E' (=), 'G' (>=) or 'L' (<=) (default all 'E')
%     osense   -1 maximises, 1 minimises (default -1)
%     rxns     n reaction ids (default 'R1', 'R2', ...)
%     rxnNames, subSystems  n names and subsystems, kept in the result
%   Vectors may be rows or columns; csense may also be a cell of letters,
%   and a model without osense may give osenseStr ('max' or 'min'). A
%   field of the wrong size or type, an unknown or ambiguous reaction id
%   (one that model.rxns holds twice), an unknown option, or a model that
%   the plug-in refuses is an error that names the field or value. A plug-in
%   that runs out of memory is an error of its own (fva:outOfMemory), not
%   a verdict on the model. A model whose objective model.c is all zero is
%   analysed with a warning (fva:zeroObjective): every flux the model
%   allows is then optimal.
%
%   The held objective. With z the model's optimum and p the percent, fva
%   lets the objective fall short of the optimum by at most (1 - p/100)*|z|:
%     maximising:  c'*v >= z - (1 - p/100) * |z|
%     minimising:  c'*v <= z + (1 - p/100) * |z|
%   For a positive maximum or a negative minimum the bound is p/100 * z,
%   the plug-ins' own rule, and fva passes them percent p. For a negative
%   maximum or a positive minimum it passes them 200 - p, which gives the
%   bound above (p/100 * z would lie beyond the optimum). The plug-ins
%   round z to a multiple of 1e-6 toward the looser side first
%   (FVAHELDOBJECTIVE); r.held is the bound they held. The engine holds
%   the bound above with z itself, certified: z's basis is checked
%   feasible and optimal for the model's own data in extended precision,
%   and z is stepped past its own rounding toward the side the model
%   meets (r.status.certified; an optimum that could not be certified is
%   held 1e-9 * max(1, |z|) short of itself). Every solution the engine
%   reports or settles reactions from is checked in the same way first; a
%   solution that fails is solved again, and one that still fails leaves
%   its end marked in r.status.inDoubt, with a warning (fva:inDoubt).
%
%   The result r is a struct with the fields
%     rxns       ids of the analysed reactions, in the order asked
%     rxnNames, subSystems  their names and subsystems (a reaction in
%                several: 'a; b'), when the model has them
%     min, max   their smallest and largest flux (column vectors); an
%                unbounded flux is -Inf or Inf, a flux that was not found
%                is NaN
%     objective  the optimum of the model itself
%     held       the value at which the objective was held (see above)
%     percent    the percent asked for
%     solver     'glpk', 'clp' or 'cplex'
%     status     code: 0 the analysis ran to its end, 1 the model itself
%                       has no optimum, 2 the solver failed on a reaction,
%                       3 interrupted (below)
%                message: what the code means for this run, in words
%                reaction: the id of the first reaction whose problem was
%                       not solved ('' when none)
%                certified: whether the optimum was certified (engine)
%                inDoubt: k x 2 logical, [min max] ends whose solution
%                       could not be verified (engine; their values are
%                       the solver's)
%                unsettled: k x 2 logical, [min max] ends that the
%                       budget left open (loopless; their values are NaN)
%                minBounds, maxBounds: k x 2, for an end not found
%                       (loopless), the furthest loop-free flux found,
%                       which the end reaches at least, and the bound it
%                       cannot pass; NaN for the ends found
%                identifier: that of the error or warning for the code
%                       ('' for 0; fva:infeasible, fva:unbounded or
%                       fva:noOptimum for 1; fva:notSolved for 2, or
%                       fva:unsettled when only the loopless budget left
%                       ends open;
%                       fva:interrupted for 3, interrupted by Ctrl-C)
%   and, with 'fluxVectors' true,
%     fba        n x 1 flux vector of the optimum
%     minFluxes  n x k; column i is the flux vector at which the i-th
%                reaction of r.rxns reached its minimum (NaN where that
%                flux is unbounded)
%     maxFluxes  likewise for the maxima
%
%   [lo, hi] = FVA(...) returns the minima and maxima alone; status 2 is
%   then a warning (identifier fva:notSolved) that names the reaction
%   where the solver stopped. [lo, hi, status] = FVA(...) returns the
%   status instead of warning, as r = FVA(...) does, and, like 'errors',
%   false, instead of an error for a model with no optimum.
%
%   When the solver fails on a reaction, the engine gives that minimum or
%   maximum NaN and finds every other value. On the process route the
%   plug-in's sweep stops there without saying where; fva then solves that
%   chunk again in halves, down to the failing reaction alone: its range
%   is NaN (its smallest flux, or the largest when the smallest was found),
%   every other value is kept.
%
%   Example (the toy network of the demo, in demo/):
%     model = toy_model();
%     r = fva(model);
%     disp([r.min r.max])
%     r = fva(model, 'reactions', {'PGI', 'EX_ac'}, 'percent', 90);
%     [lo, hi] = fva(model, 'reactions', 1:3, 'workers', 2);
%     C = struct('name', {'anaerobic', 'no PGI'}, 'rxns', {{'TCA'}, {'PGI'}}, ...
%                'lb', {0, 0}, 'ub', {0, 0});
%     R = fva(model, 'conditions', C);
%     p = fva(model, 'pfbaFactor', 1.1);
%     fvaplot(r)
%
%   See also FVAREAD, FVAPLOT, FVAHELDOBJECTIVE, FVAENGINE, FVALOOPLESS, BANDMOOR, BANDWICK.

  if nargin < 1
    error('fva:badCall', 'fva needs a model: r = fva(model, name, value, ...).');
  end
  if nargout > 3
    error('fva:badCall', 'fva returns r, or [lo, hi], or [lo, hi, status].');
  end
  [problem, labels] = read_model(model);
  opts = read_options(varargin, problem);
  if ~any(problem.c)
    warning('fva:zeroObjective', ['model.c is all zero: every flux the model allows is ' ...
            'optimal, so the ranges are those of the whole model.']);
  end
  if ~isempty(opts.conditions)
    if nargout > 1
      error('fva:badCall', 'fva with conditions returns one struct array, one result per condition.');
    end
    varargout = {with_condition_labels(run_conditions(problem, engine_solver(varargin, opts), ...
                                                      opts.conditions), labels, opts.reactions)};
    return
  end
  if opts.loopless
    r = run_loopless(problem, opts, varargin);
  elseif ~isempty(opts.pfbaFactor)
    r = run_pfba(problem, engine_solver(varargin, opts));
  elseif use_engine(varargin, opts)
    r = run_engine(problem, engine_solver(varargin, opts));
  else
    r = run_plugins(problem, opts);
  end
  r = with_labels(r, labels, opts.reactions);
  if any(r.status.code == [1 3]) && opts.errors && nargout ~= 3
    if r.status.code == 3
      % An interrupt ends the caller's script too, and keeps what was found.
      assignin('base', 'fva_interrupted', r);
      error('fva:interrupted', ['fva: %s They are kept in fva_interrupted, in the base ' ...
                                'workspace.'], r.status.message);
    end
    error(r.status.identifier, 'fva: %s', r.status.message);
  end
  if nargout == 2 && r.status.code ~= 0 && ~strcmp(r.status.identifier, 'fva:unsettled')
    warning(r.status.identifier, '%s', r.status.message);
  end
  if nargout <= 1
    varargout = {r};
  else
    varargout = {r.min, r.max, r.status};
    varargout = varargout(1:nargout);
  end
end

function R = with_condition_labels(R, labels, asked)
  % Each condition's result as fva's, its name first.
  for i = numel(R):-1:1
    r = with_labels(R(i), labels, asked);
    names = fieldnames(r);
    out(i, 1) = orderfields(r, [{'condition'}; names(~strcmp(names, 'condition'))]);
  end
  R = out;
end

function r = with_labels(r, labels, asked)
  % The names and subsystems of the listed reactions, as the model has them.
  for name = fieldnames(labels)'
    r.(name{1}) = labels.(name{1})(asked(:));
  end
  % Beside the ids, in the order a reader looks for them.
  names = fieldnames(r);
  first = [{'rxns'}; fieldnames(labels)];
  r = orderfields(r, [first; names(~ismember(names, first))]);
end
