function out = call_plugin(problem, list, outputs)
% Call the chosen plug-in with the nine inputs and give back its outputs and its console text.
  args = {problem.c, problem.S, problem.b, problem.csense, problem.lb, problem.ub, ...
          problem.percent, problem.osense, list(:)};
  out = cell(1, outputs + 1);
  if strcmp(problem.solver, 'glpk')
    try
      [out{1:outputs}] = bandmoor(args{:});
    catch failure
      error('fva:refused', 'GLPK (bandmoor) refused the model: %s %s', failure.message, ...
            plugin_glossary());
    end
    out{end} = '';
  else
    [out(1:outputs), out{end}] = call_bandwick(args, outputs);
  end
end

function [out, text] = call_bandwick(args, outputs)
  % bandwick prints its refusals and assigns no output; it never errors.
  % Named outputs, not [out{:}]: Octave fills a cs-list with no values.
  answered = false;
  if outputs == 4
    text = evalc('try, [o1, o2, o3, o4] = bandwick(args{:}); answered = true; catch, end');
    if answered
      out = {o1, o2, o3, o4};
    end
  else
    text = evalc(['try, [o1, o2, o3, o4, o5, o6, o7] = bandwick(args{:}); ' ...
                  'answered = true; catch, end']);
    if answered
      out = {o1, o2, o3, o4, o5, o6, o7};
    end
  end
  text = strtrim(text);
  if ~answered
    error('fva:refused', 'CPLEX (bandwick) refused the model: %s %s', ...
          strrep(text, sprintf('\n'), ' '), plugin_glossary());
  end
end

function text = plugin_glossary()
  text = ['(The plug-ins call model.S A, model.c f, model.lb LB, model.ub UB ' ...
          'and the reaction list REACTIONIDX.)'];
end
