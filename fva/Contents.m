% QUARVEL: flux variability analysis of metabolic models
%
%   help quarvel lists the functions of this folder by task; help fva
%   tells how to analyse a model; fvablocked, fvaessential and fvadeletion
%   the analyses around it.
