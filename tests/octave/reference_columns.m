function columns = reference_columns(file, count)
% REFERENCE_COLUMNS  The first COUNT tab-separated columns of a reference
% table in models/reference/, as cells of text, without its # lines.
  fid = fopen(file, 'r');
  if fid < 0
    error('reference_columns: cannot open %s', file);
  end
  columns = textscan(fid, repmat('%s ', 1, count), 'Delimiter', "\t", 'CommentStyle', '#');
  fclose(fid);
end
