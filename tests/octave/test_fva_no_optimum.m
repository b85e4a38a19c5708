function test_fva_no_optimum()
% A model with no optimum is an error that says which, on every route:
% fva:infeasible or fva:unbounded, unless the caller asks for the status
% ('errors', false, or a third output); fvawrite refuses such a result.
  s = load(fullfile(models_dir(), 'mini.mat'));
  infeasible = s.model;                  % infeasible as published
  % Two reactions in a row; the first, maximised, has no upper bound.
  unbounded = struct('S', sparse([1 -1]), 'c', [1; 0], 'lb', [0; 0], 'ub', [Inf; Inf], ...
                     'rxns', {{'IN'; 'OUT'}});
  models = struct('infeasible', infeasible, 'unbounded', unbounded);

  routes = {
    % route                         options
    'engine, glpk',                 {'solver', 'glpk'}
    'engine, clp',                  {'solver', 'clp', 'threads', 2}
    'loopless',                     {'loopless', true}
    'bandmoor',                     {'workers', 1}
    'bandwick',                     {'solver', 'cplex'}
    'bandmoor on two workers',      {'workers', 2}
  };
  for i = 1:size(routes, 1)
    for kind = {'infeasible', 'unbounded'}
      model = models.(kind{1});
      what = sprintf('%s, %s', routes{i, 1}, kind{1});
      identifier = ['fva:' kind{1}];
      expect_error(@() fva(model, routes{i, 2}{:}), identifier, kind{1}, what);
      expect_error(@() two_outputs(model, routes{i, 2}), identifier, kind{1}, [what ', [lo, hi]']);
      r = fva(model, routes{i, 2}{:}, 'errors', false);
      assert(r.status.code == 1 && strcmp(r.status.identifier, identifier), '%s: %s', what, ...
             r.status.identifier);
      assert(all(isnan([r.min; r.max; r.held])), '%s: values with no optimum', what);
      [lo, hi, status] = fva(model, routes{i, 2}{:});
      assert(status.code == 1 && strcmp(status.identifier, identifier) && ...
             all(isnan([lo; hi])), '%s, [lo, hi, status]', what);
      expect_error(@() fvawrite(r, [tempname() '.tsv']), 'fvawrite:noOptimum', kind{1}, ...
                   [what ', fvawrite']);
    end
  end
end

function [lo, hi] = two_outputs(model, options)
  [lo, hi] = fva(model, options{:});
end

function expect_error(call, identifier, words, what)
  try
    call();
    failed = true;
  catch err
    failed = false;
    assert(strcmp(err.identifier, identifier), '%s: identifier %s (%s)', what, ...
           err.identifier, err.message);
    assert(~isempty(strfind(lower(err.message), words)), '%s: "%s"', what, err.message);
  end
  assert(~failed, '%s: no error', what);
end
