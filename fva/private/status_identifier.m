function identifier = status_identifier(code)
% The identifier that goes with a status code: that of the warning or
% error fva gives for it ('' when the analysis ran to its end). A model
% with no optimum has one per cause (no_optimum_status).
  switch code
    case 0
      identifier = '';
    case 1
      identifier = 'fva:noOptimum';
    case 2
      identifier = 'fva:notSolved';
    otherwise
      identifier = 'fva:interrupted';
  end
end
