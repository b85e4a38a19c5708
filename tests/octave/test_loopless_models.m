function test_loopless_models()
% TEST_LOOPLESS_MODELS  Loopless FVA on real models against the full big-M
% formulation of the loop law, computed once with Octave's glpk
% (loopless_reference.m) into models/reference/; every returned flux
% vector is checked here, on its own, to satisfy the model, reach its
% end's value and hold no internal cycle.
  for name = {'e_coli_core', 'textbook'}
    model = load_model(name{1});
    reference = read_reference(name{1});
    for percent = [90 100]
      r = fva(model, 'loopless', true, 'percent', percent, 'fluxVectors', true, 'threads', 4);
      what = sprintf('%s at %d %%', name{1}, percent);
      assert(r.status.code == 0, '%s: %s', what, r.status.message);
      rows = reference.percent == percent;
      [~, order] = ismember(reference.rxns(rows), model.rxns);
      expect_close(r.min(order), reference.min(rows), 1e-6, [what ' minima']);
      expect_close(r.max(order), reference.max(rows), 1e-6, [what ' maxima']);
      check_vectors(model, r, what);
    end
  end
  check_loops_are_narrowed();
  check_ijo1366_sample();
end

function model = load_model(name)
  data = load(fullfile(models_dir(), [name '.mat']));
  model = data.model;
end

function ref = read_reference(name)
  f = fopen(fullfile(models_dir(), 'reference', [name '_loopless.tsv']));
  cleanup = onCleanup(@() fclose(f));
  c = textscan(f, '%s %f %f %f', 'CommentStyle', '#', 'Delimiter', '\t');
  ref = struct('rxns', {c{1}}, 'percent', c{2}, 'min', c{3}, 'max', c{4});
end

% Each vector: S v = b, within bounds, objective held, the end's value
% reached, and no cycle: no u with S_int u = 0 that flows only where v
% flows, in its direction (a linear programme per vector).
function check_vectors(model, r, what)
  S = model.S;
  internal = find(any(S > 0, 1) & any(S < 0, 1));
  expect_close(model.c' * r.fba, r.objective, 1e-7, [what ' objective of r.fba']);
  assert(~has_cycle(S(:, internal), r.fba(internal)), '%s: r.fba holds a cycle', what);
  for side = {'min', 'max'}
    V = r.([side{1} 'Fluxes']);
    for k = 1:size(V, 2)
      v = V(:, k);
      where = sprintf('%s, %s of %s', what, side{1}, r.rxns{k});
      assert(norm(S * v - model.b, Inf) <= 1e-6, '%s: S v ~= b', where);
      assert(all(v >= model.lb - 1e-6 & v <= model.ub + 1e-6), '%s: a bound is broken', where);
      assert(model.c' * v >= r.held - 1e-6, '%s: objective not held', where);
      expect_close(v(strcmp(model.rxns, r.rxns{k})), r.(side{1})(k), 1e-6, [where ' value']);
      assert(~has_cycle(S(:, internal), v(internal)), '%s: the vector holds a cycle', where);
    end
  end
end

% A sample of 100 iJO1366 reactions (every one whose range needs a
% mixed-integer solve, the rest drawn at random) against a reference
% computed once (loopless_cli --milp-every-end): each end by one
% mixed-integer solve with a binary on every reaction that can be in a
% cycle, warm from loop-free vectors only (17 of the 200 ends settled by no
% solve there, even with longer limits, and are left out; see the file's
% header). The formulation with a binary on
% each of the 2253 internal reactions did not settle one end in twenty
% minutes; the two have the same loop-free flux vectors, as a reaction on
% no cycle cannot break the loop law.
function check_ijo1366_sample()
  model = load_model('iJO1366');
  ref = read_reference('iJO1366');
  [~, columns] = ismember(ref.rxns, model.rxns);
  r = fva(model, 'loopless', true, 'percent', 90, 'reactions', columns, 'threads', 4, 'fluxVectors', true);
  assert(r.status.code == 0, 'iJO1366: %s', r.status.message);
  % Every end, also where the reference has none, is reached by a vector
  % that is checked loop-free here; an end beyond it is ruled out by a
  % mixed-integer relaxation solved to its optimum (fewer binaries).
  check_vectors(model, r, 'iJO1366 sample');
  % NaN in the reference: that end's solve ran out of time there.
  low = ~isnan(ref.min);
  high = ~isnan(ref.max);
  assert(sum(low) + sum(high) >= 180, 'the reference settles too few ends');
  expect_close(r.min(low), ref.min(low), 1e-6, 'iJO1366 sample minima');
  expect_close(r.max(high), ref.max(high), 1e-6, 'iJO1366 sample maxima');
end

% On e_coli_core at 90 %, FRD7 and SUCDi reach 1000 together only through
% their futile cycle: loopless, neither flux vector runs both.
function check_loops_are_narrowed()
  model = load_model('e_coli_core');
  r = fva(model, 'loopless', true, 'percent', 90, 'reactions', {'FRD7', 'SUCDi'}, 'fluxVectors', true);
  plain = fva(model, 'percent', 90, 'reactions', {'FRD7', 'SUCDi'});
  assert(all(plain.max == 1000), 'the ordinary maxima run round the cycle');
  assert(all(r.max < 10), 'loopless maxima stay off the cycle: %g %g', r.max(1), r.max(2));
  frd7 = strcmp(model.rxns, 'FRD7');
  sucdi = strcmp(model.rxns, 'SUCDi');
  assert(min(r.maxFluxes(frd7, 1), r.maxFluxes(sucdi, 1)) < 1e-8, 'both run at FRD7''s maximum');
  assert(isfield(r, 'counts') && r.counts.endsByMilp >= 0);
end
