function r = run_engine_kept(problem, opts)
% The engine with a checkpoint folder: the reactions that the folder does
% not hold yet, in chunks, each saved as soon as it is solved, so that an
% interrupt or the end of the process loses at most the chunk under way
% (an interrupt keeps that chunk's finished reactions too). The result
% comes from every part the folder holds, in the order asked.
  folder = opts.checkpoint;
  open_checkpoint(folder, struct('route', 'engine', 'c', problem.c, 'S', problem.S, ...
                  'b', problem.b, 'csense', problem.csense, 'lb', problem.lb, ...
                  'ub', problem.ub, 'osense', problem.osense, 'percent', opts.percent, ...
                  'solver', opts.solver, 'fluxVectors', opts.fluxVectors, 'exact', opts.exact));
  run.folder = folder;
  run.keep = true;
  run.temporary = false;
  [~, run.tag] = fileparts(tempname());
  asked = opts.reactions(:);
  parts = kept_parts(folder, '');
  todo = distinct_reactions(asked, problem.n);
  todo = todo(~ismember(todo, part_reactions(parts)));

  % An interrupt between two calls of the engine cannot be caught: the
  % cleanup sees the run neither finished nor failed, and says what is kept.
  ended = containers.Map({'yes'}, {false});
  cleanup = onCleanup(@() run_end(run, ended));  %#ok<NASGU> also on an error or interrupt
  progress = progress_start(opts.progress && ~isempty(todo), numel(todo));
  % Each chunk solves the optimum again: a few chunks of at least 50.
  chunks = split_list(todo, min(8, ceil(numel(todo) / 50)));
  done = 0;
  for i = 1:numel(chunks)
    try
      e = call_engine(problem, opts, chunks{i}, progress, done);
    catch failure
      ended('yes') = true;
      rethrow(failure);
    end
    if e.status == 1
      % No optimum: nothing to keep, and the engine's words for why.
      ended('yes') = true;
      r = engine_result(problem, opts, asked, e);
      return
    end
    part = engine_part(chunks{i}, e, e.status == 3);
    keep_part(run, part);
    parts{end + 1} = part;   %#ok<AGROW> a few chunks
    done = done + numel(part.reactions);
    if e.status == 3
      % The engine's own interrupt, which the result says.
      ended('yes') = true;
      if progress.inPlace
        fprintf('\n');
      end
      r = engine_result(problem, opts, asked, joined_parts(parts, asked, problem.n, opts, 3));
      r.status.message = sprintf(['%s %d reaction(s) are finished and kept in %s; the same ' ...
                                  'call with ''checkpoint'', ''%s'' goes on from there.'], ...
                                 r.status.message, numel(part_reactions(parts)), folder, folder);
      return
    end
  end
  ended('yes') = true;
  if ~isempty(todo)
    progress_finish(progress);
  end
  r = engine_result(problem, opts, asked, joined_parts(parts, asked, problem.n, opts, 0));
end

% What one chunk's call found: with FINISHEDONLY (an interrupted call) the
% reactions with both ends found alone.
function part = engine_part(list, e, finishedOnly)
  keep = true(numel(list), 1);
  if finishedOnly
    keep = ~isnan(e.min(:)) & ~isnan(e.max(:));
  end
  part.reactions = list(keep);
  part.e = e;
  if finishedOnly
    part.e.status = 0;      % what it keeps is finished
  end
  for name = {'min', 'max', 'minInDoubt', 'maxInDoubt'}
    part.e.(name{1}) = e.(name{1})(keep);
  end
  if isfield(e, 'minFluxes')
    part.e.minFluxes = e.minFluxes(:, keep);
    part.e.maxFluxes = e.maxFluxes(:, keep);
  end
end

% The engine's result for the reactions asked, from the parts; NaN where no
% part answers (an interrupted run). The status is the worst part's, or
% STATUS when that is worse.
function e = joined_parts(parts, asked, n, opts, status)
  part = [parts{:}];
  found = [part.e];
  where = zeros(n, 1);
  where(vertcat(part.reactions)) = 1:numel(vertcat(part.reactions));
  column = where(asked);
  have = column > 0;
  [~, worst] = max([found.status]);
  e = found(worst);
  e.status = max(e.status, status);
  for name = {'min', 'max', 'minInDoubt', 'maxInDoubt'}
    values = vertcat(found.(name{1}));
    e.(name{1}) = NaN(numel(asked), 1);
    e.(name{1})(have) = values(column(have));
  end
  e.minInDoubt(~have) = 0;
  e.maxInDoubt(~have) = 0;
  e.optimumCertified = all([found.optimumCertified]);
  e.failures = sum([found.failures]);
  if opts.fluxVectors
    for name = {'minFluxes', 'maxFluxes'}
      values = [found.(name{1})];
      e.(name{1}) = NaN(n, numel(asked));
      e.(name{1})(:, have) = values(:, column(have));
    end
  end
end
