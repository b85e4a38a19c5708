% RUN_DEMO  Flux variability analysis of the toy network with bandmoor.
model = toy_model();
n = numel(model.rxns);
[fluxMin, fluxMax, objValue, RES] = bandmoor(model.c, model.S, model.b, model.csense, ...
                                             model.lb, model.ub, 90, model.osense, (1:n)');
printf('\nToy network: %d reactions, %d metabolites; optimum %.6g; 90 %% of it held.\n\n', ...
       n, numel(model.mets), objValue);
printf('  %-10s %12s %12s\n', 'reaction', 'minimum', 'maximum');
for j = 1:n
  printf('  %-10s %12.6g %12.6g\n', model.rxns{j}, fluxMin(j), fluxMax(j));
end
printf('\nRES = %d (0: the analysis ran to its end)\n', RES);
