function part = solve_chunk(problem, list, withVectors, progress)
% Solve one chunk of reactions and read what the plug-in found.
  outputs = 4;
  if withVectors
    outputs = 7;
  end
  part = solve_pieces(problem, list, outputs);
  progress_note(progress, numel(list));
end

function part = solve_pieces(problem, list, outputs)
  % A plug-in that fails on a reaction stops its sweep there and does not
  % say where; its flux vectors cannot tell either (those before the stop
  % may be zero). Halves of the list, solved again, keep every value they
  % find, down to the failing reaction alone.
  [answer, problem.optimum] = call_held(problem, list, outputs);
  part = chunk_part(answer, list, outputs == 7);
  if part.code ~= 2 || numel(list) == 1
    return
  end
  half = ceil(numel(list) / 2);
  part = join_parts(solve_pieces(problem, list(1:half), outputs), ...
                    solve_pieces(problem, list(half + 1:end), outputs));
end

function [answer, optimum] = call_held(problem, list, outputs)
  % The percent that gives fva's hold depends on the sign of the optimum,
  % which the plug-in finds: guess from what is known, and call again in
  % the rare case that the optimum's sign says otherwise.
  minimising = fvaminimises(problem.osense);
  percent = plugin_percent(problem.percent, problem.optimum, minimising);
  answer = call_plugin(problem, list, outputs, percent);
  optimum = answer.objective;
  if answer.code ~= 1 && plugin_percent(problem.percent, optimum, minimising) ~= percent
    percent = plugin_percent(problem.percent, optimum, minimising);
    answer = call_plugin(problem, list, outputs, percent);
  end
  answer.percent = percent;
end

function part = chunk_part(answer, list, withVectors)
  k = numel(list);
  part.reactions = list(:);
  part.code = answer.code;
  part.text = answer.text;
  part.objective = answer.objective;
  part.percent = answer.percent;
  part.lo = answer.lo(list);
  part.hi = answer.hi(list);
  part.loFound = true(k, 1);
  part.hiFound = true(k, 1);
  part.unsure = false(k, 1);
  if part.code == 1 || part.code == 2 && k > 1
    part.loFound(:) = false;
    part.hiFound(:) = false;
  elseif part.code == 2
    % One reaction: its minimum comes first. A stored minimum is nonzero
    % (or has a flux vector); a zero may be a found zero or a failure.
    part.loFound = part.lo ~= 0 || withVectors && any(answer.minFluxes ~= 0);
    part.hiFound = false;
    part.unsure = ~part.loFound;
  end
  part.lo(~part.loFound) = NaN;
  part.hi(~part.hiFound) = NaN;
  if withVectors
    part.fba = answer.fba;
    part.minFluxes = answer.minFluxes;
    part.maxFluxes = answer.maxFluxes;
    part.minFluxes(:, ~part.loFound) = NaN;
    part.maxFluxes(:, ~part.hiFound) = NaN;
  end
end

function part = join_parts(first, second)
  part = first;
  part.code = max(first.code, second.code);
  part.text = strtrim([first.text ' ' second.text]);
  for name = {'reactions', 'lo', 'hi', 'loFound', 'hiFound', 'unsure'}
    part.(name{1}) = [first.(name{1}); second.(name{1})];
  end
  if isfield(first, 'minFluxes')
    part.minFluxes = [first.minFluxes, second.minFluxes];
    part.maxFluxes = [first.maxFluxes, second.maxFluxes];
  end
end
