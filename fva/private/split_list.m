function chunks = split_list(list, count)
% Split a list into count nearly equal consecutive pieces.
  edges = round(linspace(0, numel(list), count + 1));
  chunks = cell(1, count);
  for i = 1:count
    chunks{i} = list(edges(i) + 1:edges(i + 1));
  end
end
