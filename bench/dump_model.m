function dump_model(matFile, outFile)
% DUMP_MODEL  Write a model's LP in the plain binary form that the C++
% floor programs read (see model_file.h): sizes, column-compressed S,
% b, c, lb, ub, csense, osense. Little-endian, 32-bit ints.
  data = load(matFile);
  model = data.model;
  [m, n] = size(model.S);
  [rows, cols, values] = find(model.S);   % column by column, as stored
  starts = [0; cumsum(accumarray(cols, 1, [n 1]))];
  osense = -1;
  if isfield(model, 'osense')
    osense = model.osense;
  end
  f = fopen(outFile, 'w');
  fwrite(f, 'FVAB', 'char');
  fwrite(f, [m n numel(values)], 'int32');
  fwrite(f, osense, 'double');
  fwrite(f, starts, 'int32');
  fwrite(f, rows - 1, 'int32');
  fwrite(f, values, 'double');
  fwrite(f, full(model.b(:)), 'double');
  fwrite(f, full(model.c(:)), 'double');
  fwrite(f, full(model.lb(:)), 'double');
  fwrite(f, full(model.ub(:)), 'double');
  fwrite(f, model.csense(:), 'char');
  fclose(f);
end
