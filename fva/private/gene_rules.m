function [rules, genes] = gene_rules(model, n)
% The model's gene rules (grRules, else COBRA's rules form) and genes, as
% cells of texts: one rule per reaction, one id per gene.
  if ~isfield(model, 'genes')
    error('fva:noGenes', 'The model has no field genes: gene deletions need the genes'' ids.');
  end
  genes = text_cells(model.genes, 'genes');
  if isfield(model, 'grRules')
    rules = text_cells(model.grRules, 'grRules');
  elseif isfield(model, 'rules')
    rules = text_cells(model.rules, 'rules');
  else
    error('fva:noGenes', ['The model has neither grRules nor rules: gene deletions need ' ...
                          'each reaction''s gene rule.']);
  end
  if numel(rules) ~= n
    error('fva:badModel', 'model.grRules must hold %d rules, one per reaction; it holds %d.', ...
          n, numel(rules));
  end
end

function texts = text_cells(field, name)
  if ischar(field)
    field = cellstr(field);
  elseif isa(field, 'string')
    field = cellstr(field);
  end
  if ~iscell(field)
    error('fva:badModel', 'model.%s must be a cell of texts.', name);
  end
  texts = field(:);
  for i = 1:numel(texts)
    if isempty(texts{i})
      texts{i} = '';
    elseif ~ischar(texts{i})
      error('fva:badModel', 'model.%s{%d} must be text.', name, i);
    end
  end
end
