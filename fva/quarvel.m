function quarvel()
%QUARVEL  Flux variability analysis of metabolic models: the functions.
%
%   Read a model
%     fvaread           a model from SBML (.xml, .xml.gz), a COBRA .mat
%                       file or cobrapy's JSON, into the struct fva takes
%     readsbml          SBML alone (MEX function), as fvaread calls it
%     readjson          cobrapy's JSON alone (MEX function), likewise
%     readmat           a COBRA .mat file's model alone (MEX function),
%                       likewise
%
%   Analyse it
%     fva               flux variability analysis: the optimum, the
%                       objective held near it, and every reaction's
%                       smallest and largest flux; threads, workers,
%                       loopless ranges, checkpoints
%     fvaengine         the threaded engine that fva runs by default
%     fvaloopless       loopless ranges on the engine's threads
%     bandmoor          the plug-in on GLPK (MEX), nine arrays in
%     bandwick          the plug-in on the CPLEX callable library (MEX)
%     bandmoor32, bandwick32  the same without flux-vector mode
%     fvaheldobjective  the value at which the plug-ins hold the objective
%     fvaminimises      whether the plug-ins minimise for an objSense
%
%   Around FVA
%     fvablocked        the reactions that can carry no flux
%     fvaessential      the genes or reactions the model cannot grow without
%     fvadeletion       growth after single or double gene or reaction
%                       knock-outs, optionally FVA per knock-out
%     fva(model, 'conditions', C)   FVA under several conditions at once
%     fva(model, 'pfbaFactor', F)   FVA near the most parsimonious flux
%     fvaanalyses       the threaded analyses these run on (MEX function)
%
%   Show and keep the result
%     fvashow           an aligned table in the command window
%     fvawrite          a .tsv or .csv table, in full precision
%     fvaplot           the ranges as bars, on screen or as PNG, PDF, SVG
%
%   Example:
%     r = fva('models/source/e_coli_core.xml.gz');
%     fvashow(r)
%
%   help fva tells the rest. QUARVEL, or help quarvel, shows this list.

  help('quarvel');
end
