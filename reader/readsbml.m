function model = readsbml(file, varargin)
%READSBML  Read a metabolic model from an SBML file (MEX function).
%
%   model = READSBML(file) reads an SBML file, plain (.xml) or compressed
%   with gzip (.xml.gz), into the model struct that FVA takes. It reads
%     - SBML Level 3 with the fbc package, version 2 (flux bounds named as
%       parameters) and version 1 (fluxBound elements), with the active
%       objective, its coefficients and its sense;
%     - the older COBRA style of Level 2 files (and Level 3 files without
%       fbc): bounds and objective as the kinetic-law parameters
%       LOWER_BOUND, UPPER_BOUND and OBJECTIVE_COEFFICIENT (maximised),
%       genes and subsystems in the reaction notes (GENE_ASSOCIATION:,
%       SUBSYSTEM:).
%
%   model = READSBML(file, 'stripPrefixes', false) keeps the ids as the file
%   writes them. By default the R_, M_ and G_ prefixes that BiGG and cobrapy
%   put before reaction, metabolite and gene ids are stripped ('R_PGI' reads
%   as 'PGI'), as cobrapy does: the ids modellers type, the MAT models and
%   the tutorials are the unprefixed ones.
%
%   The model has the fields
%     S            m x n sparse stoichiometric matrix; species with
%                  boundaryCondition="true" are not rows
%     b, csense    m x 1 zeros and m x 1 'E' (steady state)
%     c            n x 1 objective coefficients (all 0 when the file has no
%                  objective)
%     lb, ub       n x 1 flux bounds; a bound the file leaves out is -Inf
%                  (0 for an irreversible reaction) or Inf
%     osense       -1 maximise, 1 minimise
%     rxns, mets   reaction and metabolite ids (cell columns)
%     rxnNames, metNames, subSystems, grRules   cell columns, '' where the
%                  file has none; several subsystems are joined by '; '
%     genes        the model's genes (cell column)
%     description  the model's name, or its id
%
%   A file that cannot be read, is not SBML, is malformed or carries no
%   flux-balance data is an error (identifier readsbml:notRead) that names
%   the file and the problem, with libSBML's diagnostics and line numbers
%   where it gives them.
%
%   Example:
%     model = readsbml('models/source/e_coli_core.xml.gz');
%     r = fva(model);
%
%   See also FVAREAD, FVA.

  error('readsbml:notBuilt', 'readsbml is not built: run make');
end
