function loopless_exact_ends(matFile, percent, reactions, outFile)
% LOOPLESS_EXACT_ENDS  Exact ordinary minimum and maximum of the reactions
% listed (column numbers) with the objective held at percent of its exact
% optimum, each LP solved by glpsol --nopresol --xcheck (GLPK's simplex, then its
% exact rational simplex from the final basis; Debian's glpk-utils). A
% loopless end that its run settled without a mixed-integer solve ('i' or
% 'c') is its ordinary end, so these are the exact values of such ends.
% Writes lines "reaction percent minimum maximum" to outFile, after a
% header with the exact optimum and the held value.
%
% The held value: the exact optimum as glpsol prints it (15 digits), moved
% toward the feasible side by 1e-13 * max(1, |z|) so that the exact LP
% meets it, then times percent / 100.
  data = load(matFile);
  m = data.model;
  folder = tempname();
  mkdir(folder);
  cleanup = onCleanup(@() remove_folder(folder));
  sense = -1;
  if isfield(m, 'osense')
    sense = m.osense;
  end
  z = exact_lp(folder, m, full(m.c), sense, []);
  held = z - sense * -1 * 1e-13 * max(1, abs(z));
  held = held - sense * -1 * (1 - percent / 100) * abs(held);
  f = fopen(outFile, 'w');
  fprintf(f, '# %s: exact ordinary ends at %g %% (glpsol --nopresol --xcheck)\n', matFile, percent);
  fprintf(f, '# exact optimum %.17g, held %.17g; columns: reaction, percent, minimum, maximum\n', z, held);
  for j = reactions(:)'
    e = zeros(size(m.c));
    e(j) = 1;
    low = exact_lp(folder, m, e, 1, [held sense]);
    high = exact_lp(folder, m, e, -1, [held sense]);
    fprintf(f, '%s\t%g\t%.15g\t%.15g\n', m.rxns{j}, percent, low, high);
  end
  fclose(f);
end

% The exact optimum of objective'v (sense -1 max, 1 min) over the model,
% with, when held = [value modelSense], the model's objective held there.
function value = exact_lp(folder, m, objective, sense, held)
  lp = fullfile(folder, 'problem.lp');
  out = fullfile(folder, 'solution.txt');
  write_lp(lp, m, objective, sense, held);
  [code, text] = system(sprintf('glpsol --nopresol --xcheck --lp %s -w %s 2>&1', lp, out));
  assert(code == 0, 'glpsol failed: %s', text);
  value = read_objective(out);
end

function write_lp(path, m, objective, sense, held)
  f = fopen(path, 'w');
  if sense == -1
    fprintf(f, 'Maximize\n obj:');
  else
    fprintf(f, 'Minimize\n obj:');
  end
  write_terms(f, objective);
  fprintf(f, '\nSubject To\n');
  [rows, ~] = size(m.S);
  for i = 1:rows
    fprintf(f, ' r%d:', i);
    write_terms(f, m.S(i, :));
    op = '=';
    if isfield(m, 'csense') && m.csense(i) == 'L'
      op = '<=';
    elseif isfield(m, 'csense') && m.csense(i) == 'G'
      op = '>=';
    end
    fprintf(f, ' %s %.17g\n', op, full(m.b(i)));
  end
  if ~isempty(held)
    fprintf(f, ' held:');
    write_terms(f, m.c);
    if held(2) == 1
      fprintf(f, ' <= %.17g\n', held(1));
    else
      fprintf(f, ' >= %.17g\n', held(1));
    end
  end
  fprintf(f, 'Bounds\n');
  for j = 1:numel(m.lb)
    fprintf(f, ' %s <= x%d <= %s\n', bound_text(m.lb(j)), j, bound_text(m.ub(j)));
  end
  fprintf(f, 'End\n');
  fclose(f);
end

function write_terms(f, row)
  [~, cols, values] = find(row(:)');
  if isempty(cols)
    fprintf(f, ' 0 x1');
  end
  for t = 1:numel(cols)
    fprintf(f, ' %+.17g x%d', values(t), cols(t));
  end
end

function text = bound_text(value)
  if value == Inf
    text = '+inf';
  elseif value == -Inf
    text = '-inf';
  else
    text = sprintf('%.17g', value);
  end
end

function remove_folder(folder)
  confirm_recursive_rmdir(false, 'local');
  rmdir(folder, 's');
end

% The objective value of glp_write_sol's plain-text file: its "s bas"
% line reads "s bas ROWS COLS PRIMAL DUAL OBJECTIVE".
function value = read_objective(path)
  text = fileread(path);
  line = regexp(text, '(?m)^s bas \d+ \d+ (\w) \w ([^\s]+)', 'tokens', 'once');
  assert(~isempty(line) && line{1} == 'f', 'no optimal solution in %s: %s', path, text(1:min(end, 400)));
  value = str2double(line{2});
end
