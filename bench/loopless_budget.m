function loopless_budget(modelFile, percent, threads, outFile)
% LOOPLESS_BUDGET  One loopless run of every reaction of a model, as
% fva(model, 'loopless', true) makes it (fvaloopless, GLPK, the default
% time budget), on threads threads; appends one tab-separated line to
% outFile: model, percent, seconds, status, ends by a mixed-integer solve,
% ends over budget, ends NaN, and each unsettled end with the interval
% known to hold it.
  data = load(modelFile);
  model = data.model;
  n = size(model.S, 2);
  t = tic;
  r = fvaloopless(model.c, sparse(model.S), model.b, model.csense, model.lb, model.ub, model.osense, ...
                  (1:n)', struct('percent', percent, 'threads', threads));
  seconds = toc(t);
  [~, name] = fileparts(modelFile);
  ids = {};
  for p = 1:n
    if r.minBy(p) == 'b'
      ids{end + 1} = sprintf('%s min [%.6g, %.6g]', model.rxns{p}, r.minBounds(p, 2), r.minBounds(p, 1));
    end
    if r.maxBy(p) == 'b'
      ids{end + 1} = sprintf('%s max [%.6g, %.6g]', model.rxns{p}, r.maxBounds(p, 1), r.maxBounds(p, 2));
    end
  end
  ids = strjoin(ids, '; ');
  f = fopen(outFile, 'a');
  fprintf(f, '%s\t%g\t%.1f\t%d\t%d\t%d\t%d\t%s\n', name, percent, seconds, r.status, r.counts.endsByMilp, ...
          r.counts.endsOverBudget, sum(isnan([r.min; r.max])), ids);
  fclose(f);
end
