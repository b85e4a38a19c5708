function ref = deletion_reference(name)
% DELETION_REFERENCE  The exact growth of every single reaction and gene
% knock-out that models/reference/deletions_NAME.tsv holds: ref.wildType,
% and per knock-out ref.kinds ('reaction' or 'gene'), ref.ids,
% ref.status ('optimal', 'infeasible', ...) and ref.growth (NaN if none).
  file = fullfile(models_dir(), 'reference', ['deletions_' name '.tsv']);
  columns = reference_columns(file, 4);
  header = strcmp(columns{1}, 'kind');
  columns = cellfun(@(c) c(~header), columns, 'UniformOutput', false);
  [kinds, ids, status, growth] = columns{:};
  wild = strcmp(kinds, 'wild_type');
  ref.wildType = str2double(growth{wild});
  ref.kinds = kinds(~wild);
  ref.ids = ids(~wild);
  ref.status = status(~wild);
  ref.growth = str2double(growth(~wild));
end
