function texts = deletion_status_text(codes)
% The status of each knock-out in words, as cobrapy's deletion tables say it.
  words = {'optimal', 'infeasible', 'unbounded', 'failed', 'not run'};
  texts = words(codes(:) + 1)';
  texts = texts(:);
end
