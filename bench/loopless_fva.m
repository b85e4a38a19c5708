function loopless_fva(modelFile, percent, threads, milp, outFile, reactionsFile)
% LOOPLESS_FVA  Time fva(model, 'loopless', true) (milp 'glpk') or
% fvaloopless with options.milp = milp, on threads threads; write one line
% per reaction (1-based column, minimum, maximum) to outFile and a line of
% figures (seconds, loop reactions, ends by a mixed-integer solve,
% reactions with one, linear programmes) to outFile.info.
  data = load(modelFile);
  model = data.model;
  n = size(model.S, 2);
  columns = (1:n)';
  if nargin > 5 && ~isempty(reactionsFile)
    columns = load(reactionsFile);
  end
  t = tic;
  if strcmp(milp, 'glpk')
    r = fva(model, 'loopless', true, 'percent', percent, 'threads', threads, 'reactions', columns);
    counts = r.counts;
    lo = r.min;
    hi = r.max;
  else
    r = fvaloopless(model.c, sparse(model.S), model.b, model.csense, model.lb, model.ub, model.osense, ...
                    columns, struct('percent', percent, 'threads', threads, 'milp', milp));
    r.status = struct('code', r.status, 'message', r.message);
    counts = r.counts;
    lo = r.min;
    hi = r.max;
  end
  seconds = toc(t);
  if r.status.code ~= 0
    error('loopless_fva: %s', r.status.message);
  end
  f = fopen(outFile, 'w');
  fprintf(f, '%d\t%.12g\t%.12g\n', [columns(:)'; lo(:)'; hi(:)']);
  fclose(f);
  f = fopen([outFile '.info'], 'w');
  fprintf(f, '%.3f\t%d\t%d\t%d\t%d\n', seconds, counts.loopReactions, counts.endsByMilp, ...
          counts.reactionsWithMilp, counts.lps);
  fclose(f);
end
