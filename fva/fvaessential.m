function [ids, r] = fvaessential(model, kind, varargin)
%FVAESSENTIAL  Genes or reactions without which a metabolic model cannot grow.
%
%   ids = FVAESSENTIAL(model, 'genes') knocks out each gene of model.genes
%   alone (as FVADELETION does) and returns the ids of those whose
%   knock-out drops the optimum below 1 % of the wild type's, or leaves
%   the model with no optimum (infeasible), as cobrapy's
%   find_essential_genes does. FVAESSENTIAL(model, 'reactions') does the
%   same for each reaction of model.rxns. The model is a struct or the name
%   of a model file, as FVA takes it.
%
%   Options (name, value):
%     'threshold'  the share of the wild type's optimum below which a
%                  knock-out is essential (default 0.01)
%     'threads', 'solver', 'progress'   as in FVADELETION
%
%   [ids, r] = FVAESSENTIAL(...) also returns the deletion result of
%   every knock-out (see FVADELETION), with r.essential true for those in
%   ids and r.threshold the growth they fall below.
%
%   Example:
%     model = fvaread('models/source/e_coli_core.xml.gz');
%     genes = fvaessential(model, 'genes');
%     [reactions, r] = fvaessential(model, 'reactions', 'threshold', 0.1);
%
%   See also FVADELETION, FVABLOCKED, FVA.

  if nargin < 2
    error('fva:badCall', 'fvaessential needs a model and ''genes'' or ''reactions''.');
  end
  if ischar(model) || isa(model, 'string')
    model = read_model_file(model);
  end
  if ~ischar(kind) || ~any(strcmp(kind, {'genes', 'reactions'}))
    error('fva:badCall', 'fvaessential knocks out ''genes'' or ''reactions'', not %s.', ...
          option_text(kind));
  end
  [threshold, rest] = take_option(varargin, 'threshold', 0.01);
  refuse_other_options(rest);
  r = fvadeletion(model, kind, [], rest{:});
  if ~strcmp(r.wildTypeStatus, 'optimal')
    error(['fva:' regexprep(r.wildTypeStatus, 'failed|not run', 'noOptimum')], ...
          'fvaessential: the model itself has no optimum (%s), so nothing is essential to it.', ...
          r.wildTypeStatus);
  end
  r.threshold = threshold * r.wildType;
  r.essential = ~strcmp(r.status, 'optimal') | r.growth < r.threshold;
  ids = r.ids(r.essential);
end

function [value, rest] = take_option(args, name, value)
  % The value of one option of the caller's own, and the others for
  % fvadeletion, which checks them.
  rest = args;
  if mod(numel(args), 2) ~= 0
    return
  end
  mine = find(cellfun(@(a) ischar(a) && strcmpi(a, name), args(1:2:end)));
  if isempty(mine)
    return
  end
  at = 2 * mine(end) - 1;
  value = args{at + 1};
  if ~isnumeric(value) || ~isscalar(value) || ~isreal(value) || ~(value >= 0 && value <= 1)
    error('fva:badOption', 'threshold must be a share of the wild type''s optimum, from 0 to 1.');
  end
  value = double(value);
  rest(reshape([2 * mine - 1; 2 * mine], 1, [])) = [];
end

function refuse_other_options(args)
  % fvadeletion's 'double' and 'fva' would give another analysis than
  % this one, and its messages would name fvadeletion: only the options
  % both share go on.
  shared = {'threads', 'solver', 'progress'};
  for at = 1:2:numel(args)
    name = args{at};
    if ~ischar(name) || ~any(strcmpi(name, shared))
      error('fva:badOption', 'Unknown option %s of fvaessential; the options are threshold, %s.', ...
            option_text(name), strjoin(shared, ', '));
    end
  end
end
