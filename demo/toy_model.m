function model = toy_model()
% TOY_MODEL  A small metabolic network for the demo and the examples.
%   model = toy_model() returns a struct with the fields that the FVA
%   tools read: S, b, c, lb, ub, csense, osense, rxns, mets.
%
%   Glucose is taken up (at most 10), split by glycolysis and the pentose
%   phosphate branch, turned into pyruvate and acetyl-CoA, and either
%   burnt in the TCA cycle or overflowed as acetate. Biomass needs
%   precursors and ATP; ATP maintenance is forced. Biomass is maximised.

  model.rxns = {'EX_glc'; 'HEX'; 'PGI'; 'PFK'; 'ZWF'; 'RPE'; 'PDH'; 'TCA'; ...
                'ACK'; 'EX_ac'; 'EX_co2'; 'ATPM'; 'BIOMASS'};
  model.mets = {'glc'; 'g6p'; 'f6p'; 'ru5p'; 'pyr'; 'acoa'; 'co2'; 'ac'; 'atp'};
  %        EX_glc HEX PGI PFK ZWF RPE PDH TCA ACK EX_ac EX_co2 ATPM BIOMASS
  S = [      1    -1   0   0   0   0   0   0   0    0     0     0     0   ;  % glc
             0     1  -1   0  -1   0   0   0   0    0     0     0  -0.5   ;  % g6p
             0     0   1  -1   0   5   0   0   0    0     0     0     0   ;  % f6p
             0     0   0   0   1  -6   0   0   0    0     0     0     0   ;  % ru5p
             0     0   0   2   0   0  -1   0   0    0     0     0    -1   ;  % pyr
             0     0   0   0   0   0   1  -1  -1    0     0     0  -1.5   ;  % acoa
             0     0   0   0   1   0   1   2   0    0    -1     0     0   ;  % co2
             0     0   0   0   0   0   0   0   1   -1     0     0     0   ;  % ac
             0     0   0   2   0   0   0   3   1    0     0    -1   -10   ]; % atp
  model.S = sparse(S);
  [m, n] = size(S);
  model.b = zeros(m, 1);
  model.csense = repmat('E', m, 1);
  model.lb = zeros(n, 1);
  model.ub = 1000 * ones(n, 1);
  model.ub(1) = 10;        % glucose uptake
  model.lb(3) = -1000;     % PGI is reversible
  model.lb(12) = 1;        % ATP maintenance
  model.c = zeros(n, 1);
  model.c(13) = 1;         % biomass
  model.osense = -1;       % maximise
end
