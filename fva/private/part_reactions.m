function reactions = part_reactions(parts)
% The reactions that a cell of parts answers, as one column.
  reactions = zeros(0, 1);
  if ~isempty(parts)
    lists = cellfun(@(p) p.reactions(:), parts, 'UniformOutput', false);
    reactions = vertcat(lists{:});
  end
end
