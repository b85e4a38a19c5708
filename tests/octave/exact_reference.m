function ref = exact_reference(name, rule, percent)
% EXACT_REFERENCE  The exact values that models/reference/exact_NAME.tsv
% holds for one rule ('engine' or 'plugins') at PERCENT: ref.optimum (NaN
% with ref.infeasible true when the model has no feasible flux), ref.held,
% and per reaction end ref.reactions (ids), ref.ends ('min' or 'max'),
% ref.exact (Inf or -Inf when unbounded) and ref.infeasibleEnd.
  file = fullfile(models_dir(), 'reference', ['exact_' name '.tsv']);
  columns = reference_columns(file, 7);
  [rules, percents, helds, reactions, ends, values] = columns{1:6};
  mine = strcmp(rules, rule) & str2double(percents) == percent;
  if ~any(mine)
    error('exact_reference: %s holds nothing for rule %s at %g %%', file, rule, percent);
  end
  optimum = mine & strcmp(ends, 'optimum');
  ref.infeasible = any(strcmp(values(optimum), 'infeasible'));
  ref.optimum = str2double(values(optimum));
  ref.held = str2double(helds(find(optimum, 1)));
  rows = mine & ~optimum;
  ref.reactions = reactions(rows);
  ref.ends = ends(rows);
  ref.infeasibleEnd = strcmp(values(rows), 'infeasible');
  ref.exact = str2double(values(rows));
end
