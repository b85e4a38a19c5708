function loopless_fva(modelFile, percent, threads, milp, milpSeconds, outFile, reactionsFile)
% LOOPLESS_FVA  Time fvaloopless (what fva(model, 'loopless', true) calls)
% on threads threads with options.milp = milp and a time limit of
% milpSeconds per mixed-integer solve; write one line per reaction
% (1-based column, minimum, maximum) to outFile and a line of figures
% (seconds, loop reactions, ends by a mixed-integer solve, reactions with
% one, linear programmes, ends not found) to outFile.info.
  data = load(modelFile);
  model = data.model;
  n = size(model.S, 2);
  columns = (1:n)';
  if nargin > 6 && ~isempty(reactionsFile)
    columns = load(reactionsFile);
  end
  t = tic;
  r = fvaloopless(model.c, sparse(model.S), model.b, model.csense, model.lb, model.ub, model.osense, ...
                  columns, struct('percent', percent, 'threads', threads, 'milp', milp, ...
                                  'milpSeconds', milpSeconds));
  seconds = toc(t);
  if r.status == 1 || r.status == 3
    error('loopless_fva: %s', r.message);
  end
  f = fopen(outFile, 'w');
  fprintf(f, '%d\t%.12g\t%.12g\n', [columns(:)'; r.min(:)'; r.max(:)']);
  fclose(f);
  c = r.counts;
  f = fopen([outFile '.info'], 'w');
  fprintf(f, '%.3f\t%d\t%d\t%d\t%d\t%d\n', seconds, c.loopReactions, c.endsByMilp, c.reactionsWithMilp, ...
          c.lps, sum(isnan([r.min; r.max])));
  fclose(f);
end
