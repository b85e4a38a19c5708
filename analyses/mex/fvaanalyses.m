function r = fvaanalyses(analysis, varargin)
%FVAANALYSES  The analyses around FVA on every core: knock-outs, blocked
%   reactions, the parsimonious model, conditions and gene rules.
%
%   FVADELETION, FVAESSENTIAL, FVABLOCKED and FVA call it; call it
%   directly only for what they do not offer. The model comes as
%   fvaengine takes it: c, S, b, csense, lb, ub, osense (see FVAENGINE).
%
%   r = FVAANALYSES('deletions', c, S, b, csense, lb, ub, osense, knockouts, options)
%     knockouts   a cell of reaction-number vectors; each knock-out fixes
%                 its reactions at 0 and finds the optimum
%     options     [] or a struct: threads, solver ('glpk' or 'clp'),
%                 progress, progressEvery, keepOnInterrupt (as fvaengine)
%     r.wildType, r.wildTypeStatus   the optimum of the model itself
%     r.growth, r.status   per knock-out: the optimum (NaN if none) and
%                 0 optimal, 1 infeasible, 2 unbounded, 3 failed, 4 not
%                 run (interrupted before)
%     r.lpsSolved, r.settledByWildType, r.threads, r.cancelled
%
%   r = FVAANALYSES('blocked', c, S, b, csense, lb, ub, osense, reactions, options)
%     the listed reactions that no feasible flux vector moves off 0 (the
%     objective is ignored); options as above, and zeroCutoff (a flux of
%     at most it counts as none, default 1e-9) and openExchanges (true
%     first opens every reaction with one entry in S to the largest
%     bound either way).
%     r.blocked (reaction numbers), r.lpsSolved, r.status (0 done, 2 some
%     programme failed: r.failed, 3 interrupted)
%
%   p = FVAANALYSES('pfba', c, S, b, csense, lb, ub, osense, factor, options)
%     the model whose flux vectors hold the objective at percent of its
%     optimum (options.percent, default 100) and the total absolute flux
%     at most factor (>= 1) times its least there, as the fields c, S, b,
%     csense, lb, ub, osense; its first numel(c) reactions are those of
%     the model. p.optimum, p.minimumTotal. A model with no optimum is
%     the error fvaanalyses:noOptimum.
%
%   R = FVAANALYSES('conditions', c, S, b, csense, lb, ub, osense, reactions, options, conditions)
%     FVA of the model under each condition: a struct array with the
%     fields name, reactions (numbers), lower and upper (one bound each).
%     R is a cell of fvaengine's results, one per condition; options as
%     fvaengine's.
%
%   disabled = FVAANALYSES('rules', rules, genes, rxns, knocked)
%     rules: a cell of gene rules, one per reaction ('b1 and (b2 or b3)',
%     also &&, ||, &, | and the form 'x(1) & x(2)' by gene number); genes
%     and rxns: cells of ids; knocked: a cell of gene-number vectors.
%     disabled{i}: the reactions whose rule is false with the genes of
%     knocked{i} knocked out. A rule that cannot be read is the error
%     fvaanalyses:badRule, naming the reaction.
%
%   Bad input is the error fvaanalyses:badInput, naming the value.
%
%   See also FVADELETION, FVAESSENTIAL, FVABLOCKED, FVA, FVAENGINE.
  if exist('OCTAVE_VERSION', 'builtin')
    step = 'run make in the repository (or pkg install its Octave package)';
  else
    step = 'run build_mex in the repository''s matlab/ folder';
  end
  error('fvaanalyses:notBuilt', 'fvaanalyses is not built: %s.', step);
end
