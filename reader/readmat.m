function [model, variable] = readmat(file, copy)
%READMAT  Read a metabolic model from a COBRA MAT file (MEX function).
%
%   model = READMAT(file) reads the model struct of a MAT file (v5, v7 or
%   v7.3) as the COBRA and RAVEN toolboxes write it into the model struct
%   that FVA takes, reading no other variable of the file:
%     - the file's one struct is the model, whatever its variable name (a
%       file with several structs must have exactly one with a field S or A);
%     - osenseStr ('max' or 'min') gives osense when there is no osense;
%       with neither, the model is maximised (osense = -1);
%     - csense may be a char row or column or a cell of single characters
%       (all 'E' when missing), b zeros when missing;
%     - a model with both A and S is read by its S, A alone is taken as S;
%     - rev is not read: the bounds say which way a reaction runs.
%
%   [model, variable] = READMAT(file) also gives the name of the variable
%   that holds the model.
%
%   READMAT(file, copy) also writes that variable alone, as the file holds
%   it, into the MAT file copy: LOAD inflates every variable of a file,
%   even one it was not asked for, and from the copy it loads the model
%   alone. Where the file is not a v5 or v7 file (v7.3), nothing is written.
%
%   The model has the fields S, b, csense, c, lb, ub, osense, rxns, mets
%   and description, and those of rxnNames, metNames, subSystems, genes and
%   grRules that the file has (one text per reaction or metabolite);
%   subSystems given as nested cells become text ('a; b').
%
%   A file that cannot be read, holds no model or a model that does not
%   hold together is an error (identifier readmat:notRead) that names the
%   file and the fault.
%
%   Example:
%     model = readmat('models/e_coli_core.mat');
%     r = fva(model);
%
%   See also FVAREAD, READSBML, READJSON, FVA.

  error('readmat:notBuilt', 'readmat is not built: run make');
end
