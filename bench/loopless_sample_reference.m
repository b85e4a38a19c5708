function loopless_sample_reference(milpSeconds, threads, outFile)
% LOOPLESS_SAMPLE_REFERENCE  The mixed-integer reference of the iJO1366
% sample that test_loopless_models checks against: the reactions of
% models/reference/iJO1366_loopless.tsv at 90 %, each end by one
% mixed-integer solve with a binary on every reaction that can be in a
% cycle (fvaloopless's milpEveryEnd; a reaction on no cycle cannot break
% the loop law, so these are the full formulation's answers), milpSeconds
% a solve (one that runs out is tried again on a fresh programme with 4 x
% as long; NaN where neither settles it). Takes the better part of an
% hour on a few threads; writes outFile in the reference's form.
  here = fileparts(mfilename('fullpath'));
  data = load(fullfile(here, '..', 'models', 'iJO1366.mat'));
  m = data.model;
  f = fopen(fullfile(here, '..', 'models', 'reference', 'iJO1366_loopless.tsv'));
  c = textscan(f, '%s %f %f %f', 'CommentStyle', '#', 'Delimiter', '\t');
  fclose(f);
  names = c{1};
  [~, columns] = ismember(names, m.rxns);
  r = fvaloopless(m.c, sparse(m.S), m.b, m.csense, m.lb, m.ub, m.osense, columns(:), ...
                  struct('percent', 90, 'threads', threads, 'milpEveryEnd', true, 'milpSeconds', milpSeconds));
  f = fopen(outFile, 'w');
  fprintf(f, ['# iJO1366: loopless minimum and maximum of a sample of 100 reactions at 90 %% (every reaction whose\n' ...
              '# range needs a mixed-integer solve, the rest at random), each end by one mixed-integer solve with a\n' ...
              '# binary on each of the %d reactions that can be in a cycle (bench/loopless_sample_reference.m, GLPK,\n' ...
              '# %g s per solve, again on a fresh programme with 4 x as long); NaN: no solve settled it.\n' ...
              '# Columns: reaction, percent, minimum, maximum\n'], r.counts.loopReactions, milpSeconds);
  for k = 1:numel(names)
    fprintf(f, '%s\t90\t%.12g\t%.12g\n', names{k}, r.min(k), r.max(k));
  end
  fclose(f);
end
