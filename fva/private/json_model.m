function model = json_model(file)
% A COBRA JSON model file (as cobrapy writes it, plain or .gz) as the
% model struct fva takes, read by readjson; its refusals are fvaread's.
  if ~exist('readjson', 'file')
    error('fvaread:notRead', ['%s: readjson, which reads JSON model files, is not on ' ...
                              'the path.'], file);
  end
  try
    model = readjson(file);
  catch err
    if ~strcmp(err.identifier, 'readjson:notRead')
      rethrow(err);
    end
    error('fvaread:notRead', '%s', err.message);
  end
end
