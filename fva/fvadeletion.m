function r = fvadeletion(model, kind, list, varargin)
%FVADELETION  Growth of a metabolic model after gene or reaction knock-outs.
%
%   r = FVADELETION(model, 'genes', list) knocks out each listed gene in
%   turn and finds the optimum of the model's objective (its growth)
%   without it: a knocked-out gene disables every reaction whose gene
%   rule (model.grRules, else model.rules) becomes false, and a disabled
%   reaction's flux is fixed at 0. list holds gene ids (a cell, or one id
%   as text) or numbers into model.genes; [] is every gene.
%   r = FVADELETION(model, 'reactions', list) knocks out reactions: ids,
%   numbers or a logical mask over model.rxns; [] is every reaction.
%   The model is a struct or the name of a model file, as FVA takes it.
%
%   The knock-outs share the threads of this process: each thread holds
%   one copy of the model's programme and changes only the knocked-out
%   bounds, starting from the wild type's optimal basis; a knock-out of
%   reactions that carry no flux in the wild type's optimal flux vector
%   keeps the wild type's growth without a solve.
%
%   Options (name, value):
%     'double'    true knocks out every pair of listed genes or reactions
%                 together (each unordered pair once) instead of each alone
%     'fva'       true also runs FVA of every reaction under each
%                 knock-out: r.fva, one fva result per knock-out
%     'percent'   with 'fva': how near each knock-out's optimum to hold the
%                 objective (default 100)
%     'threads'   how many threads share the work (default: every core)
%     'solver'    'glpk' (default) or 'clp'
%     'progress'  true shows how many knock-outs are done
%
%   The result r is a struct with the fields
%     ids        k x 1 texts: the knocked-out ids, a pair joined by ';'
%     knocked    k x 1 or k x 2 cell: the ids of each knock-out
%     growth     k x 1: the optimum without them (NaN when there is none)
%     status     k x 1 texts: 'optimal', 'infeasible', 'unbounded',
%                'failed' (the solver gave no answer) or 'not run'
%     wildType   the optimum of the model itself (NaN when it has none)
%     wildTypeStatus  its status in words, as status says it
%     kind       'genes' or 'reactions'
%     disabled   k x 1 cell: the reaction numbers each knock-out fixes at 0
%   FVAWRITE writes it as a table (id, growth, status) and FVASHOW shows it.
%
%   Unknown genes or reactions (fva:unknownGene, fva:unknownReaction) and
%   a gene rule that cannot be read (fva:badRule, naming the reaction) are
%   errors.
%
%   Example:
%     model = fvaread('models/source/e_coli_core.xml.gz');
%     r = fvadeletion(model, 'genes', {'b0351', 'b1241', 'b2926'});
%     disp([r.ids num2cell(r.growth) r.status])
%     r2 = fvadeletion(model, 'reactions', {'PGK', 'ENO', 'PGI'}, 'double', true);
%     fvashow(r2)
%
%   See also FVAESSENTIAL, FVABLOCKED, FVA, FVAWRITE, FVASHOW.

  if nargin < 3
    error('fva:badCall', 'fvadeletion needs a model, ''genes'' or ''reactions'', and a list.');
  end
  if ischar(model) || isa(model, 'string')
    model = read_model_file(model);
  end
  [problem, labels] = read_model(model);  %#ok<ASGLU>
  opts = analysis_options(varargin, struct('double', false, 'fva', false, 'percent', 100, ...
                                           'threads', 0, 'solver', 'glpk', 'progress', []), ...
                          problem, 'fvadeletion');
  [names, sets, disabled] = knockout_targets(model, problem, kind, list, opts.double);
  [options, progress] = thread_options(opts, numel(sets), 'knock-outs');
  cleanup = onCleanup(@() progress_forget(progress));  %#ok<NASGU> also on an error or Ctrl-C
  d = call_analysis('deletions', problem, disabled, options);
  progress_finish(progress);

  r.ids = cellfun(@(s) strjoin(reshape(names(s), 1, []), ';'), sets, 'UniformOutput', false);
  r.knocked = reshape(names(cell2mat(sets)), numel(sets), 1 + opts.double);
  r.growth = d.growth;
  r.status = deletion_status_text(d.status);
  r.wildType = d.wildType;
  r.wildTypeStatus = char(deletion_status_text(d.wildTypeStatus));
  r.kind = kind;
  r.disabled = disabled;
  if opts.fva
    fvaOpts = struct('reactions', (1:problem.n)', 'percent', opts.percent, 'threads', opts.threads, ...
                     'solver', opts.solver, 'fluxVectors', false, 'progress', false);
    conditions = struct('name', r.ids, 'reactions', disabled, ...
                        'lower', cellfun(@(c) zeros(size(c)), disabled, 'UniformOutput', false), ...
                        'upper', cellfun(@(c) zeros(size(c)), disabled, 'UniformOutput', false));
    r.fva = run_conditions(problem, fvaOpts, conditions);
  end
end

function [names, sets, disabled] = knockout_targets(model, problem, kind, list, pairs)
  % The ids of the listed genes or reactions, the knock-outs as sets of
  % positions in that list, and the reactions each knock-out disables.
  if ~ischar(kind) || ~any(strcmp(kind, {'genes', 'reactions'}))
    error('fva:badCall', 'fvadeletion knocks out ''genes'' or ''reactions'', not %s.', ...
          option_text(kind));
  end
  if strcmp(kind, 'genes')
    [rules, genes] = gene_rules(model, problem.n);
    numbers = gene_numbers(list, genes);
    names = genes(numbers);
  else
    if isempty(list)
      numbers = (1:problem.n)';
    else
      picked = read_options({'reactions', list}, problem);
      numbers = picked.reactions;
    end
    names = problem.rxns(numbers);
  end
  k = numel(numbers);
  if pairs && k < 2
    error('fva:badCall', 'fvadeletion: double knock-outs pair the %s listed; %d given.', kind, k);
  end
  if pairs
    [j, i] = find(tril(true(k), -1));
    sets = num2cell([i j], 2);
  else
    sets = num2cell((1:k)');
  end
  if strcmp(kind, 'genes')
    knocked = cellfun(@(s) numbers(s)', sets, 'UniformOutput', false);
    disabled = call_rules(rules, genes, problem.rxns, knocked);
  else
    disabled = cellfun(@(s) numbers(s), sets, 'UniformOutput', false);
  end
  names = names(:);
end

function disabled = call_rules(rules, genes, rxns, knocked)
  try
    disabled = fvaanalyses('rules', rules, genes, rxns, knocked);
  catch failure
    analysis_failure(failure);
  end
end

function numbers = gene_numbers(list, genes)
  if isempty(list)
    numbers = (1:numel(genes))';
    return
  end
  if ischar(list) || isa(list, 'string')
    list = cellstr(list);
  end
  if iscell(list)
    [found, numbers] = ismember(list(:), genes);
    if ~all(found)
      unknown = list(~found);
      error('fva:unknownGene', 'Gene ''%s'' is not in model.genes (%d unknown id(s)).', ...
            unknown{1}, numel(unknown));
    end
  elseif isnumeric(list) && isreal(list)
    numbers = double(list(:));
    bad = find(numbers < 1 | numbers > numel(genes) | numbers ~= fix(numbers), 1);
    if ~isempty(bad)
      error('fva:unknownGene', 'Gene number %g does not exist: the model has genes 1 to %d.', ...
            numbers(bad), numel(genes));
    end
  else
    error('fva:badCall', 'The gene list must be ids or gene numbers.');
  end
end
