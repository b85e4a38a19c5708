function [ids, details] = fvablocked(model, varargin)
%FVABLOCKED  Reactions of a metabolic model that can carry no flux.
%
%   ids = FVABLOCKED(model) returns the ids of the reactions that no flux
%   vector meeting the model's constraints and bounds moves off 0: every
%   flux of such a reaction is at most the zero cutoff in size. The
%   objective is ignored, as in cobrapy's find_blocked_reactions. Each
%   solution the threads find settles every reaction it carries flux
%   through, so few programmes are solved. The model is a struct or the
%   name of a model file, as FVA takes it.
%
%   Options (name, value):
%     'zeroCutoff'     a flux of at most this size counts as none
%                      (default 1e-9, the solvers' tolerance)
%     'openExchanges'  true first opens every exchange reaction (a column
%                      of S with one entry) to the largest bound of the
%                      model in both directions (default false)
%     'reactions'      the reactions to test: ids, numbers or a logical
%                      mask (default: every reaction)
%     'threads'        how many threads share the work (default: every core)
%     'solver'         'glpk' (default) or 'clp'
%     'progress'       true shows how many reactions are settled
%
%   [ids, details] = FVABLOCKED(...) also returns a struct with the
%   fields ids, numbers (the blocked reactions' numbers in model.rxns),
%   lpsSolved and status (0 done; 2 the solver failed on some reactions,
%   listed in details.failed, which count as not blocked).
%
%   Example:
%     model = fvaread('models/source/e_coli_core.xml.gz');
%     blocked = fvablocked(model);
%     open = fvablocked(model, 'openExchanges', true);
%
%   See also FVAESSENTIAL, FVADELETION, FVA.

  if nargin < 1
    error('fva:badCall', 'fvablocked needs a model: ids = fvablocked(model, name, value, ...).');
  end
  problem = read_model(model);
  opts = analysis_options(varargin, struct('zeroCutoff', 1e-9, 'openExchanges', false, ...
                                           'reactions', (1:problem.n)', 'threads', 0, ...
                                           'solver', 'glpk', 'progress', []), ...
                          problem, 'fvablocked');
  [options, progress] = thread_options(opts, numel(opts.reactions), 'reactions');
  cleanup = onCleanup(@() progress_forget(progress));  %#ok<NASGU> also on an error or Ctrl-C
  options.zeroCutoff = opts.zeroCutoff;
  options.openExchanges = opts.openExchanges;
  b = call_analysis('blocked', problem, opts.reactions, options);
  progress_finish(progress);
  ids = problem.rxns(b.blocked);
  details = struct('ids', {ids}, 'numbers', b.blocked, 'lpsSolved', b.lpsSolved, ...
                   'status', b.status, 'failed', {problem.rxns(b.failed)});
  if b.status == 2 && numel(b.failed) == numel(opts.reactions)
    error('fva:notSolved', ['fvablocked: no programme was solved for any reaction; the model ' ...
                            'may be infeasible (no flux vector meets its constraints and bounds).']);
  elseif b.status == 2
    warning('fva:notSolved', ['The solver failed on %d reaction(s) (details.failed), which are ' ...
                              'not counted as blocked.'], numel(b.failed));
  end
end
