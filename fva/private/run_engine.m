function r = run_engine(problem, opts)
% Analyse the asked reactions on the threaded engine in this process; with
% a checkpoint folder, in chunks that the folder keeps.
  if ~isempty(opts.checkpoint)
    r = run_engine_kept(problem, opts);
    return
  end
  asked = opts.reactions(:);
  progress = progress_start(opts.progress, numel(asked));
  cleanup = onCleanup(@() progress_forget(progress));  %#ok<NASGU> also on an error or Ctrl-C
  e = call_engine(problem, opts, asked, progress, 0);
  if e.status ~= 3
    progress_finish(progress);
  elseif progress.inPlace
    fprintf('\n');           % an interrupted line stays as it was drawn
  end
  r = engine_result(problem, opts, asked, e);
end
