function part = solve_chunk(problem, list, withVectors, progress)
% Solve one chunk with one plug-in call and read what it found.
  if withVectors
    out = call_plugin(problem, list, 7);
  else
    out = call_plugin(problem, list, 4);
  end
  if out{4} == 2 && ~withVectors
    out = call_plugin(problem, list, 7);  % rerun to see where the sweep stopped
  end
  part = chunk_part(out, list, withVectors);
  progress_note(progress, numel(list));
end

function part = chunk_part(out, list, withVectors)
  k = numel(list);
  part.reactions = list;
  part.code = out{4};
  part.text = out{end};
  part.objective = out{3};
  part.lo = out{1}(list);
  part.hi = out{2}(list);
  part.solved = true(2 * k, 1);   % minima, then maxima, in list order
  if part.code == 1
    part.solved(:) = false;
  elseif part.code == 2
    part.solved = results_written(out{6}, out{7});
  end
  part.lo(~part.solved(1:k)) = NaN;
  part.hi(~part.solved(k + 1:end)) = NaN;
  if withVectors
    part.fba = out{5};
    part.minFluxes = out{6};
    part.maxFluxes = out{7};
  end
end

function solved = results_written(minFluxes, maxFluxes)
  % The plug-in leaves the flux vectors it did not reach all zero; the
  % sweep stopped at the first of the trailing zero columns.
  written = [any(minFluxes ~= 0, 1), any(maxFluxes ~= 0, 1)]';
  stop = find(written, 1, 'last') + 1;
  if isempty(stop)
    stop = 1;
  end
  stop = min(stop, numel(written));
  solved = (1:numel(written))' < stop;
end
