function model = fvaread(file, varargin)
%FVAREAD  Read a metabolic model from a file into the struct FVA takes.
%
%   model = FVAREAD(file) reads
%     .xml, .xml.gz, .sbml, .sbml.gz   SBML (Level 3 with fbc version 1 or 2,
%                  or the older COBRA style of Level 2), through READSBML
%     .mat         a MAT file holding a COBRA-style model struct, through
%                  READMAT
%     .json, .json.gz  a COBRA JSON model as cobrapy writes it (maximised),
%                  through READJSON
%
%   model = FVAREAD(file, 'stripPrefixes', false) keeps the R_, M_ and G_
%   prefixes of SBML ids; by default they are stripped, as cobrapy does
%   (see READSBML).
%
%   MAT files are read by READMAT, as the COBRA and RAVEN toolboxes write
%   them, and only the model's own variable is read (a large variable
%   beside it costs neither time nor memory):
%     - the file's one struct is the model, whatever its variable name (a
%       file with several structs must have exactly one with a field S or A);
%     - osenseStr ('max' or 'min') gives osense when there is no osense;
%       with neither, the model is maximised (osense = -1);
%     - csense may be a char row or column or a cell of single characters;
%       it becomes an m x 1 char column (all 'E' when missing), b zeros
%       when missing;
%     - a model with both A and S is analysed on S (A, when there are
%       coupling constraints, holds more rows than the metabolites); A alone
%       is taken as S;
%     - rev is dropped: the bounds say which way a reaction runs;
%     - S becomes sparse, vectors become columns, subSystems given as
%       nested cells become text ('a; b').
%   Other fields are kept as the file has them.
%
%   The model returned has at least the fields S, b, c, lb, ub, csense,
%   osense, rxns and mets (see FVA). A file that does not exist, is of an
%   unknown kind or holds no model is an error (identifier fvaread:notRead)
%   that names the file and the problem.
%
%   Example:
%     model = fvaread('models/source/e_coli_core.xml.gz');
%     r = fva(model, 'percent', 100);
%     fvawrite(r, 'ranges.tsv');
%
%   See also READSBML, READJSON, READMAT, FVA, FVAWRITE, FVASHOW.

  if nargin < 1 || ~ischar(file) || isempty(file) || size(file, 1) ~= 1
    error('fvaread:badCall', 'fvaread needs a file name: model = fvaread(file).');
  end
  if exist(file, 'dir')
    error('fvaread:notRead', '%s: is a folder, not a model file.', file);
  end
  if ~isfile(file)                      % not searched for on the load path
    error('fvaread:notRead', '%s: no such file.', file);
  end
  kind = model_file_kind(file);
  if ~isempty(varargin) && ~strcmp(kind, 'sbml')
    error('fvaread:badCall', '%s: options apply to SBML files only.', file);
  end
  switch kind
    case 'sbml'
      model = readsbml(file, varargin{:});
    case 'mat'
      model = mat_model(file);
    case 'json'
      model = json_model(file);
    otherwise
      error('fvaread:notRead', ['%s: unknown kind of model file; expected .xml, .xml.gz, ' ...
                                '.sbml, .sbml.gz, .mat, .json or .json.gz.'], file);
  end
end

function kind = model_file_kind(file)
  name = lower(file);
  if ends_with(name, {'.xml', '.xml.gz', '.sbml', '.sbml.gz'})
    kind = 'sbml';
  elseif ends_with(name, {'.mat'})
    kind = 'mat';
  elseif ends_with(name, {'.json', '.json.gz'})
    kind = 'json';
  else
    kind = '';
  end
end

function yes = ends_with(name, endings)
  yes = false;
  for k = 1:numel(endings)
    e = endings{k};
    yes = yes || (numel(name) > numel(e) && strcmp(name(end - numel(e) + 1:end), e));
  end
end
