% RUN_DEMO  Flux variability analysis of the toy network with fva, and a
% plot of the flux ranges saved as a PNG.
model = toy_model();
r = fva(model);
fprintf('\nToy network: %d reactions, %d metabolites; optimum %.6g; %g %% of it held.\n\n', ...
        numel(model.rxns), numel(model.mets), r.objective, r.percent);
fprintf('  %-10s %12s %12s\n', 'reaction', 'minimum', 'maximum');
for j = 1:numel(r.rxns)
  fprintf('  %-10s %12.6g %12.6g\n', r.rxns{j}, r.min(j), r.max(j));
end
fprintf('\nRES = %d: %s\n', r.status.code, r.status.message);

% The plot goes beside the build when there is one, else here.
picture = 'toy_fva.png';
build = fullfile(fileparts(fileparts(mfilename('fullpath'))), 'build');
if exist(build, 'dir')
  picture = fullfile(build, picture);
end
fvaplot(r, picture, 'model', model);
fprintf('Flux ranges plotted to %s\n', picture);
