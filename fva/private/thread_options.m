function [options, progress] = thread_options(opts, total, items)
% The options struct of fvaanalyses for a run on threads: threads,
% solver, and progress drawn on this thread while the threads work,
% counting items ('knock-outs', 'reactions').
  options = struct('threads', 0, 'solver', opts.solver, 'keepOnInterrupt', false);
  if isfield(opts, 'threads')
    options.threads = opts.threads;
  end
  progress = progress_start(opts.progress, total, '', items);
  if progress.on
    options.progress = @(done, total, seconds) progress_show(progress, done, total, seconds);
  end
end
