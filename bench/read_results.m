function rows = read_results(folder, models)
% READ_RESULTS  The figure lines of the given models (cell of names) from
% folder/MODEL.txt, as a struct array; numeric values become numbers.
  rows = struct('model', {}, 'run', {}, 'way', {}, 'fields', {});
  for i = 1:numel(models)
    text = fileread(fullfile(folder, [models{i} '.txt']));
    for line = strsplit(strtrim(text), "\n")
      pairs = regexp(line{1}, '(\w+)=(\S+)', 'tokens');
      fields = struct();
      for p = pairs
        value = str2double(p{1}{2});
        if isnan(value)
          value = p{1}{2};
        end
        fields.(p{1}{1}) = value;
      end
      rows(end + 1) = struct('model', fields.model, 'run', num2str(fields.run), ...
                             'way', fields.way, 'fields', fields);
    end
  end
end
