function test_loopless_held_optimum()
% TEST_LOOPLESS_HELD_OPTIMUM  The optimum held and its flux vector.
  check_rounding_at_100();
  check_optimum_vector_with_clp();
end

% At 100 % the objective is held at the optimum itself, with no room. On
% iMM904 the floating-point optimum lies above the exact one (by 8e-9),
% and held there the linear programmes of some reactions were infeasible
% by rounding alone (NaN ends, status 2). Held at the certified optimum
% none is: no end is NaN, any end stepped back is one asked for and the
% message says so, the loopless optimum does not pass the ordinary one,
% and PYRDC, settled without a mixed-integer solve, meets its exact range.
function check_rounding_at_100()
  data = load(fullfile(models_dir(), 'iMM904.mat'));
  m = data.model;
  reactions = [286 453 454 1025 1046 1392 1577]';
  e = fvaloopless(m.c, m.S, m.b, m.csense, m.lb, m.ub, m.osense, reactions, ...
                  struct('percent', 100, 'threads', 4, 'fluxVectors', true));
  assert(e.status == 0, 'iMM904 at 100 %%: status %d: %s', e.status, e.message);
  assert(all(isfinite([e.min; e.max])), 'iMM904 at 100 %%: an end is NaN');
  assert(all(ismember(e.steppedBack, reactions)), 'iMM904 at 100 %%: an end not asked for was stepped back');
  assert((e.counts.endsSteppedBack > 0) == ~isempty(strfind(e.message, 'stepped back')), ...
         'the message does not say what was stepped back: %s', e.message);
  [~, ordinary] = glpk(-m.c, m.S, m.b, m.lb, m.ub, repmat('S', 1, numel(m.b)), ...
                       repmat('C', 1, numel(m.c)), 1, struct('msglev', 0));
  assert(e.objective <= -ordinary, 'the loopless optimum %.17g passes the ordinary %.17g', ...
         e.objective, -ordinary);
  internal = find(any(m.S > 0, 1) & any(m.S < 0, 1));
  assert(~has_cycle(m.S(:, internal), e.fba(internal)), 'r.fba holds a cycle');
  f = fopen(fullfile(models_dir(), 'reference', 'iMM904_loopless.tsv'));
  c = textscan(f, '%s %f %f %f', 'CommentStyle', '#', 'Delimiter', '\t');
  fclose(f);
  pyrdc = find(strcmp(m.rxns(reactions), c{1}{1}));
  expect_close(e.min(pyrdc), c{3}, 1e-7, 'PYRDC minimum');
  expect_close(e.max(pyrdc), c{4}, 1e-7, 'PYRDC maximum');
end

% iJO1366 on CLP: the optimum's ordinary flux vector runs round a cycle,
% and removing it over the whole model with the objective held at CLP's
% optimum is infeasible by rounding. r.fba is the vector with its cycles
% taken off the loop reactions alone, checked loop-free.
function check_optimum_vector_with_clp()
  data = load(fullfile(models_dir(), 'iJO1366.mat'));
  m = data.model;
  e = fvaloopless(m.c, m.S, m.b, m.csense, m.lb, m.ub, m.osense, 1, ...
                  struct('solver', 'clp', 'threads', 2, 'fluxVectors', true));
  assert(e.status == 0, 'iJO1366 on CLP: %s', e.message);
  expect_close(m.c' * e.fba, e.objective, 1e-7, 'iJO1366 on CLP: objective of r.fba');
  assert(norm(m.S * e.fba - m.b, Inf) <= 1e-6, 'iJO1366 on CLP: S fba ~= b');
  assert(all(e.fba >= m.lb - 1e-6 & e.fba <= m.ub + 1e-6), 'iJO1366 on CLP: fba leaves a bound');
  internal = find(any(m.S > 0, 1) & any(m.S < 0, 1));
  assert(~has_cycle(m.S(:, internal), e.fba(internal)), 'iJO1366 on CLP: r.fba holds a cycle');
end
