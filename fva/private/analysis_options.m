function opts = analysis_options(args, opts, problem, caller)
% Check the name-value options of an analysis (fvablocked, fvaessential,
% fvadeletion) against its defaults in opts, and fill them in.
  known = fieldnames(opts);
  if mod(numel(args), 2) ~= 0
    error('fva:badOption', 'Options of %s come in pairs: %s(model, ..., ''threads'', 4).', ...
          caller, caller);
  end
  for i = 1:2:numel(args)
    name = args{i};
    if ~ischar(name) || ~any(strcmpi(name, known))
      error('fva:badOption', 'Unknown option %s of %s; the options are %s.', option_text(name), ...
            caller, strjoin(known', ', '));
    end
    name = known{strcmpi(name, known)};
    opts.(name) = option_value(name, args{i + 1}, problem);
  end
  if isempty(opts.progress)
    opts.progress = false;
  end
end

function value = option_value(name, value, problem)
  switch name
    case 'reactions'
      picked = read_options({'reactions', value}, problem);
      value = picked.reactions;
    case 'solver'
      if ~ischar(value) || ~any(strcmpi(value, {'glpk', 'clp'}))
        error('fva:badOption', 'solver must be ''glpk'' or ''clp''.');
      end
      value = lower(value);
    case 'threads'
      picked = read_options({'threads', value}, problem);
      value = picked.threads;
    case {'threshold', 'zeroCutoff'}
      if ~isnumeric(value) || ~isscalar(value) || ~isreal(value) || ~(value >= 0 && value < Inf)
        error('fva:badOption', '%s must be a finite number, 0 or more.', name);
      end
      value = double(value);
    otherwise
      value = true_false(name, value);
  end
end
