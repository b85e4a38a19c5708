function answer = call_plugin(problem, list, outputs, percent)
% Call the chosen plug-in with the nine inputs, percent as given, and give
% back its outputs and its console text as one struct.
  args = {problem.c, problem.S, problem.b, problem.csense, problem.lb, problem.ub, ...
          percent, problem.osense, list(:)};
  if strcmp(problem.solver, 'glpk')
    [out, text] = call_bandmoor(args, outputs);
  else
    [out, text] = call_bandwick(args, outputs);
  end
  answer = struct('lo', out{1}, 'hi', out{2}, 'objective', out{3}, 'code', out{4}, ...
                  'fba', [], 'minFluxes', [], 'maxFluxes', [], 'text', text);
  if outputs == 7
    [answer.fba, answer.minFluxes, answer.maxFluxes] = out{5:7};
  end
  if answer.code == 1 && mentions_memory(text, '')
    error('fva:outOfMemory', ['%s ran out of memory while it solved the model''s optimum, ' ...
                              'so no flux range was found. It said: %s'], ...
          plugin_title(problem.solver), one_line(text));
  end
end

function [out, text] = call_bandmoor(args, outputs)
  % bandmoor raises a host error for a malformed call and prints nothing.
  out = cell(1, outputs);
  text = '';
  try
    [out{:}] = bandmoor(args{:});
  catch failure
    refuse('glpk', failure.message, failure.identifier);
  end
end

function [out, text] = call_bandwick(args, outputs)
  % bandwick prints its refusals and assigns no output; it raises no error
  % of its own, but the host may (out of memory, an interrupt).
  % Named outputs, not [out{:}]: Octave fills a cs-list with no values.
  answered = false;
  failure = [];
  if outputs == 4
    text = evalc(['try, [o1, o2, o3, o4] = bandwick(args{:}); answered = true; ' ...
                  'catch failure, end']);
    if answered
      out = {o1, o2, o3, o4};
    end
  else
    text = evalc(['try, [o1, o2, o3, o4, o5, o6, o7] = bandwick(args{:}); ' ...
                  'answered = true; catch failure, end']);
    if answered
      out = {o1, o2, o3, o4, o5, o6, o7};
    end
  end
  text = strtrim(text);
  if ~answered
    identifier = '';
    % Without printed text the host's error is the reason; with it, the
    % host's error only says that no output was assigned, unless memory ran out.
    if ~isempty(failure) && (isempty(text) || mentions_memory('', failure.identifier))
      text = strtrim([text ' ' failure.message]);
      identifier = failure.identifier;
    end
    refuse('cplex', text, identifier);
  end
end

function refuse(solver, reason, identifier)
  reason = one_line(reason);
  if mentions_memory(reason, identifier)
    error('fva:outOfMemory', '%s ran out of memory: %s', plugin_title(solver), reason);
  end
  if isempty(reason)
    reason = 'it gave no reason.';
  end
  error('fva:refused', '%s refused the model: %s %s', plugin_title(solver), reason, ...
        plugin_glossary());
end

function text = plugin_title(solver)
  if strcmp(solver, 'glpk')
    text = 'GLPK (bandmoor)';
  else
    text = 'CPLEX (bandwick)';
  end
end

function text = one_line(text)
  text = strtrim(regexprep(text, '\s*\n\s*', ' '));
end

function text = plugin_glossary()
  text = ['(The plug-ins call model.S A, model.c f, model.lb LB, model.ub UB ' ...
          'and the reaction list REACTIONIDX.)'];
end
