function read_models(out, models, rounds, translate)
% READ_MODELS  Times reading model files in Octave, readsbml/fvaread
% against libSBML's own binding (TranslateSBML), and appends one line per
% model and way to the tab-separated file out:
%   way  model  median seconds  runs  what was read
% models: cell of {name, file}; rounds: timed runs of ours; translate:
% whether to time TranslateSBML too (once; it takes minutes on Recon3D).
  fid = fopen(out, 'a');
  closer = onCleanup(@() fclose(fid));
  for k = 1:size(models, 1)
    [name, file] = models{k, :};
    times = zeros(rounds, 1);
    for r = 1:rounds
      t = tic;
      model = fvaread(file);
      times(r) = toc(t);
    end
    fprintf(fid, 'fvaread\t%s\t%.3f\t%d\t%s\n', name, median(times), rounds, summary(model));
    if ~isempty(regexp(file, '\.mat$', 'once'))
      for r = 1:rounds
        t = tic;
        load(file);
        times(r) = toc(t);
      end
      fprintf(fid, 'Octave load\t%s\t%.3f\t%d\t%s\n', name, median(times), rounds, ...
              'the variables alone, no conventions');
    elseif translate
      t = tic;
      s = TranslateSBML(file);
      seconds = toc(t);
      fprintf(fid, 'TranslateSBML\t%s\t%.3f\t1\t%s\n', name, seconds, translated(s));
    end
  end
end

function text = summary(model)
  text = sprintf('%d reactions, %d objective term(s), %d infinite bounds', numel(model.rxns), ...
                 nnz(model.c), sum(isinf([model.lb; model.ub])));
end

% What TranslateSBML's struct gives a flux-balance user: its objective
% coefficients and whether the reactions carry flux bounds.
function text = translated(s)
  terms = 0;
  if isfield(s, 'fbc_objective')
    for o = s.fbc_objective(:)'
      terms = terms + numel(o.fbc_fluxObjective);
    end
  end
  bounds = isfield(s.reaction, 'fbc_lowerFluxBound') && ...
           ~all(cellfun(@isempty, {s.reaction.fbc_lowerFluxBound}));
  text = sprintf('%d reactions, %d objective term(s), bounds %s', numel(s.reaction), terms, ...
                 ifelse(bounds, 'named per reaction', 'missing'));
end

function v = ifelse(c, a, b)
  if c
    v = a;
  else
    v = b;
  end
end
