function model = readjson(file)
%READJSON  Read a metabolic model from a COBRA JSON file (MEX function).
%
%   model = READJSON(file) reads a JSON model as cobrapy writes it, plain
%   (.json) or compressed with gzip (.json.gz), into the model struct that
%   FVA takes. The file holds one object with
%     metabolites  a list of objects with an "id" and an optional "name"
%     reactions    a list of objects with an "id", "metabolites" (an object
%                  of coefficients, {"a_c": -1, "b_c": 1}), "lower_bound"
%                  and "upper_bound" (numbers, or "inf" and "-inf"), and
%                  optionally "name", "gene_reaction_rule", "subsystem"
%                  and "objective_coefficient" (0 when left out)
%     genes        (optional) a list of objects with an "id"
%     id           (optional) the model's id, its description
%   Other members are ignored. The objective is maximised, as cobrapy does.
%
%   The model has the fields of READSBML's: S, b (zeros), csense (all 'E'),
%   c, lb, ub, osense (-1), rxns, mets, rxnNames, metNames, subSystems,
%   grRules, genes and description, '' where the file gives no text.
%
%   A file that cannot be read, is not JSON, is not a COBRA model or would
%   give a model other than the file means is an error (identifier
%   readjson:notRead) that names the file and the element at fault: a
%   coefficient written as text ("2"), metabolites of a reaction that are
%   not an object, reactions that are not a list, an id that is empty or
%   given twice, a bound that is not a number, a metabolite that the
%   metabolites list does not define, a key given twice in one object, or
%   text nested deeper than 100 levels. A file whose text (inflated, for a
%   .json.gz) is larger than 256 MB is refused; the environment variable
%   QUARVEL_MAX_MODEL_MB raises the limit (setenv('QUARVEL_MAX_MODEL_MB',
%   '2000') reads files up to 2000 MB).
%
%   Example:
%     model = readjson('models/source/mini.json.gz');
%     r = fva(model);
%
%   See also FVAREAD, READSBML, FVA.

  error('readjson:notBuilt', 'readjson is not built: run make');
end
