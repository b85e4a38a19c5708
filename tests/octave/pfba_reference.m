function pfba_reference(name, factor, outFile)
% PFBA_REFERENCE  Exact pFBA-bounded ranges of every reaction of
% models/NAME.mat, written to outFile: the objective held at its optimum
% z and the total absolute flux at most factor times its least T there,
% each linear programme solved by glpsol --exact (GLPK's rational
% simplex). With t >= v and t >= -v for every reaction, the total is
% sum(t). glp_exact reads each number as a fraction within 1e-10 of it
% (relative), so z and T, as glpsol prints them, are moved toward the
% feasible side by 1e-9 * max(1, |value|) for the exact programme to meet
% them: the ranges are exact for bounds that loose. Written once by
%   octave-cli --eval "pfba_reference('e_coli_core', 1.1, '../../models/reference/pfba_e_coli_core.tsv')"
% and read by test_fva_pfba.m.
  data = load(fullfile(models_dir(), [name '.mat']));
  m = data.model;
  [rows, n] = size(m.S);
  [folder, cleanup] = scratch_folder();  %#ok<ASGLU> removes the folder at the end
  % Variables [v; t]; rows S v (csense) b, t - v >= 0, t + v >= 0.
  I = speye(n);
  A = [m.S, sparse(rows, n); -I, I; I, I];
  senses = [m.csense(:); repmat('G', 2 * n, 1)];
  rhs = [m.b(:); zeros(2 * n, 1)];
  lb = [m.lb(:); -Inf(n, 1)];
  ub = [m.ub(:); Inf(n, 1)];
  c = [m.c(:); zeros(n, 1)];
  z = exact_value(folder, A, senses, rhs, lb, ub, c, m.osense);
  held = z + m.osense * 1e-9 * max(1, abs(z));
  A = [A; c'];
  senses(end + 1) = ifelse(m.osense == -1, 'G', 'L');
  rhs(end + 1) = held;
  total = [zeros(n, 1); ones(n, 1)];
  T = exact_value(folder, A, senses, rhs, lb, ub, total, 1);
  bound = factor * (T + 1e-9 * max(1, abs(T)));
  A = [A; total'];
  senses(end + 1) = 'L';
  rhs(end + 1) = bound;
  f = fopen(outFile, 'w');
  fprintf(f, '# pFBA-bounded ranges of %s (models/%s.mat) at factor %g: the objective\n', name, name, factor);
  fprintf(f, '# held at its exact optimum z, the total absolute flux at most factor x\n');
  fprintf(f, '# its exact least T there, each loosened by 1e-9 (relative) for glp_exact\n');
  fprintf(f, '# to meet them; every range end by glpsol --exact. Written by\n');
  [~, host] = system('hostname');
  fprintf(f, '# tests/octave/pfba_reference.m on %s, %s UTC.\n', strtrim(host), ...
          datestr(now, 'yyyy-mm-dd HH:MM'));
  fprintf(f, '# optimum\t%.17g\n# least total\t%.17g\n# factor\t%.17g\n', z, T, factor);
  fprintf(f, 'reaction\tmin\tmax\n');
  for j = 1:n
    e = zeros(2 * n, 1);
    e(j) = 1;
    low = exact_value(folder, A, senses, rhs, lb, ub, e, 1);
    high = exact_value(folder, A, senses, rhs, lb, ub, e, -1);
    fprintf(f, '%s\t%.15g\t%.15g\n', m.rxns{j}, low, high);
  end
  fclose(f);
end

function value = exact_value(folder, A, senses, rhs, lb, ub, c, sense)
  lp = fullfile(folder, 'problem.lp');
  out = fullfile(folder, 'solution.txt');
  write_problem(lp, A, senses, rhs, lb, ub, c, sense);
  [code, text] = system(sprintf('glpsol --exact --lp %s -w %s 2>&1', lp, out));
  assert(code == 0, 'glpsol failed: %s', text);
  solution = fileread(out);
  line = regexp(solution, '(?m)^s bas \d+ \d+ (\w) \w ([^\s]+)', 'tokens', 'once');
  assert(~isempty(line) && line{1} == 'f', 'no optimal solution: %s', solution(1:min(end, 300)));
  value = str2double(line{2});
end

% CPLEX LP format, which glpsol --lp reads: rows r1.., columns x1...
function write_problem(path, A, senses, rhs, lb, ub, c, sense)
  f = fopen(path, 'w');
  fprintf(f, '%s\n obj: %s\nSubject To\n', ifelse(sense == -1, 'Maximize', 'Minimize'), ...
          terms(sparse(c(:)), 1));
  operators = struct('E', '=', 'G', '>=', 'L', '<=');
  At = A';
  for i = 1:size(A, 1)
    fprintf(f, ' r%d: %s %s %.17g\n', i, terms(At, i), operators.(senses(i)), rhs(i));
  end
  fprintf(f, 'Bounds\n');
  for j = 1:numel(lb)
    fprintf(f, ' %s <= x%d <= %s\n', bound_text(lb(j)), j, bound_text(ub(j)));
  end
  fprintf(f, 'End\n');
  fclose(f);
end

% The terms of column k of a sparse matrix, as "+a x1 -b x7 ...".
function text = terms(M, k)
  [columns, ~, values] = find(M(:, k));
  if isempty(columns)
    text = '0 x1';
    return
  end
  text = sprintf(' %+.17g x%d', [values(:)'; columns(:)']);
end

function text = bound_text(value)
  if isinf(value)
    text = ifelse(value > 0, '+inf', '-inf');
  else
    text = sprintf('%.17g', value);
  end
end

function out = ifelse(condition, yes, no)
  if condition
    out = yes;
  else
    out = no;
  end
end
