function loopless_referee(modelFile, percent, threads, differFile, milpSeconds, outFile)
% LOOPLESS_REFEREE  Which side is right at each reaction end where cobrapy's
% loopless FVA and ours differ (differFile: column, min|max, cobrapy, ours
% a line). Where cobrapy's range is narrower, ours is right when our flux
% vector reaching our value satisfies the model, holds the objective and
% holds no cycle (checked here on its own). Where cobrapy's is wider, the
% mixed-integer reference decides: one solve per end with a binary on every
% reaction that can be in a cycle (fvaloopless's milpEveryEnd), milpSeconds
% a solve. Writes each end's verdict to outFile and one line of counts to
% outFile.info: narrower ends, of them ours checked right; wider ends, of
% them the reference equal to ours, equal to cobrapy, not settled in time.
  data = load(modelFile);
  m = data.model;
  f = fopen(differFile);
  c = textscan(f, '%f %s %f %f', 'Delimiter', '\t');
  fclose(f);
  [column, side, theirs, ours] = deal(c{1}, c{2}, c{3}, c{4});
  isMax = strcmp(side, 'max');
  narrower = (isMax & theirs < ours) | (~isMax & theirs > ours);
  verdict = repmat({''}, numel(column), 1);
  verdict(narrower) = vector_verdicts(m, percent, threads, column(narrower), isMax(narrower), ours(narrower));
  verdict(~narrower) = reference_verdicts(m, percent, threads, milpSeconds, column(~narrower), ...
                                          isMax(~narrower), theirs(~narrower), ours(~narrower));
  f = fopen(outFile, 'w');
  for k = 1:numel(column)
    fprintf(f, '%d\t%s\t%.9g\t%.9g\t%s\n', column(k), side{k}, theirs(k), ours(k), verdict{k});
  end
  fclose(f);
  f = fopen([outFile '.info'], 'w');
  fprintf(f, '%d\t%d\t%d\t%d\t%d\t%d\n', sum(narrower), sum(strcmp(verdict, 'ours: loop-free vector')), ...
          sum(~narrower), sum(strcmp(verdict, 'ours: reference')), sum(strcmp(verdict, 'cobrapy: reference')), ...
          sum(strcmp(verdict, 'reference ran out of time')));
  fclose(f);
end

% Our loop-free vector at each end, checked on its own.
function verdict = vector_verdicts(m, percent, threads, column, isMax, ours)
  verdict = cell(numel(column), 1);
  if isempty(column)
    return;
  end
  r = fvaloopless(m.c, sparse(m.S), m.b, m.csense, m.lb, m.ub, m.osense, column, ...
                  struct('percent', percent, 'threads', threads, 'fluxVectors', true));
  internal = find(any(m.S > 0, 1) & any(m.S < 0, 1));
  for k = 1:numel(column)
    if isMax(k)
      v = r.maxFluxes(:, k);
    else
      v = r.minFluxes(:, k);
    end
    if vector_holds(m, r.heldTarget, v, column(k), ours(k)) && ~has_cycle(m.S(:, internal), v(internal))
      verdict{k} = 'ours: loop-free vector';
    else
      verdict{k} = 'our vector fails its check';
    end
  end
end

function yes = vector_holds(m, held, v, j, value)
  Sv = m.S * v - m.b;
  tol = 1e-6;
  rows = all(abs(Sv(m.csense(:) == 'E')) <= tol) && all(Sv(m.csense(:) == 'L') <= tol) && ...
         all(Sv(m.csense(:) == 'G') >= -tol);
  bounds = all(v >= m.lb - tol & v <= m.ub + tol);
  objective = m.osense * (m.c' * v) <= m.osense * held + tol;
  yes = rows && bounds && objective && abs(v(j) - value) <= tol * max(1, abs(value));
end

function verdict = reference_verdicts(m, percent, threads, milpSeconds, column, isMax, theirs, ours)
  verdict = cell(numel(column), 1);
  if isempty(column)
    return;
  end
  r = fvaloopless(m.c, sparse(m.S), m.b, m.csense, m.lb, m.ub, m.osense, column, ...
                  struct('percent', percent, 'threads', threads, 'milpEveryEnd', true, ...
                         'milpSeconds', milpSeconds));
  for k = 1:numel(column)
    if isMax(k)
      value = r.max(k);
    else
      value = r.min(k);
    end
    if isnan(value)
      verdict{k} = 'reference ran out of time';
    elseif abs(value - ours(k)) <= 1e-6 * max(1, abs(ours(k)))
      verdict{k} = 'ours: reference';
    elseif abs(value - theirs(k)) <= 1e-6 * max(1, abs(theirs(k)))
      verdict{k} = 'cobrapy: reference';
    else
      verdict{k} = sprintf('neither: reference %.9g', value);
    end
  end
end
