function model = read_model_file(file)
% Read a model file (SBML .xml or .xml.gz, COBRA .json or .json.gz, or a COBRA
% .mat file) with fvaread.
  file = char(file);
  if ~exist('fvaread', 'file')
    error('fva:noReader', ['fva was given the file name ''%s'', but fvaread, which reads ' ...
                           'model files, is not on the path.'], file);
  end
  model = fvaread(file);
end
