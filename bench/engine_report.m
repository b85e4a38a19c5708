function engine_report(raw, loadFile, report, speedupFile, cores)
% ENGINE_REPORT  The engine benchmark's table from engine_bench's lines:
% engine against cobrapy (ratios of times, largest difference of the
% ranges), speed-up over threads, LPs solved out of 2n, GLPK against CLP,
% peak memory against one plug-in call.
  [names, ways, threads, secs, lps, twice, peak, cpu, coupled] = read_lines(raw);
  fid = fopen(report, 'w');
  fprintf(fid, '# Threaded engine benchmark\n\n');
  fprintf(fid, ['Machine: %d cores for this process (%s). Times are wall-clock seconds ' ...
                'of one run each (the median of five where a run takes under 2 s, for the ' ...
                'engine and for cobrapy alike), every reaction at 90 %% (front-door hold, unrounded); ' ...
                'ratios matter more than the seconds. The one-core runs of the engine and ' ...
                'of cobrapy run at the same time, each on its own core; every other run ' ...
                'runs alone. Load from other work on the machine leaves the engine fewer ' ...
                'free cores than threads, and the speed-up over threads flattens there.\n\n'], ...
          cores, strjoin(strsplit(strtrim(fileread(loadFile)), "\n"), ', '));

  % Engine against cobrapy on the same solver and cores.
  fprintf(fid, '## Against cobrapy 0.26 (GLPK, processes = cores)\n\n');
  fprintf(fid, '| model | cores | engine s | cobrapy s | cobrapy / engine | largest difference |\n');
  fprintf(fid, '|---|---|---|---|---|---|\n');
  for model = unique(names(strcmp(ways, 'cobrapy')))'
    for t = unique(threads(strcmp(names, model{1}) & strcmp(ways, 'cobrapy')))'
      e = find(strcmp(names, model{1}) & strcmp(ways, 'engine-glpk') & threads == t, 1);
      c = find(strcmp(names, model{1}) & strcmp(ways, 'cobrapy') & threads == t, 1);
      if isempty(e) || isempty(c)
        continue
      end
      difference = range_difference(raw, model{1}, t);
      fprintf(fid, '| %s | %d | %.3g | %.3g | %.1f x | %.2g |\n', model{1}, t, secs(e), ...
              secs(c), secs(c) / secs(e), difference);
    end
  end
  fprintf(fid, ['\nLargest difference: max |engine - cobrapy| / max(1, |cobrapy|) over ' ...
                'every minimum and maximum.\n\n']);
  % fva's default picks the solver by the model's size (CLP from 7,000
  % reactions): what a user gets, against cobrapy on GLPK.
  fprintf(fid, ['fva''s default route on every core takes the solver measured faster for ' ...
                'the model''s size (CLP from 7,000 reactions):\n\n' ...
                '| model | cores | engine on CLP s | cobrapy s | cobrapy / engine |\n|---|---|---|---|---|\n']);
  for model = unique(names(strcmp(ways, 'engine-clp')))'
    e = find(strcmp(names, model{1}) & strcmp(ways, 'engine-clp') & threads == cores, 1);
    c = find(strcmp(names, model{1}) & strcmp(ways, 'cobrapy') & threads == cores, 1);
    if ~isempty(e) && ~isempty(c) && twice(e) / 2 >= 7000
      fprintf(fid, '| %s | %d | %.3g | %.3g | %.1f x |\n', model{1}, cores, secs(e), secs(c), ...
              secs(c) / secs(e));
    end
  end
  fprintf(fid, '\n');

  % Speed-up over threads.
  fprintf(fid, ['## Speed-up over threads (GLPK)\n\nCores busy: CPU seconds of all the ' ...
                'engine''s threads over the wall-clock seconds, what the machine gave it.\n\n' ...
                '| model | threads | s | speed-up | per thread | cores busy |\n|---|---|---|---|---|---|\n']);
  sf = fopen(speedupFile, 'w');
  for model = unique(names)'
    rows = find(strcmp(names, model{1}) & strcmp(ways, 'engine-glpk'));
    one = rows(threads(rows) == 1);
    if numel(rows) < 3 || isempty(one)
      continue
    end
    [~, order] = sort(threads(rows));
    for r = rows(order)'
      s = secs(one(1)) / secs(r);
      fprintf(fid, '| %s | %d | %.3g | %.2f | %.2f | %.1f |\n', model{1}, threads(r), secs(r), s, ...
              s / threads(r), cpu(r) / secs(r));
      fprintf(sf, '%d %.4f %.4f\n', threads(r), s, cpu(r) / secs(r));
    end
  end
  fclose(sf);

  % LPs, solvers and memory.
  fprintf(fid, ['\n## Every engine run\n\nEnds coupled: reaction ends taken from another ' ...
                'reaction of their linear pathway, without a task of their own.\n\n' ...
                '| model | solver | threads | s | LPs solved | of 2n | share | ends coupled | ' ...
                'peak MB over model |\n|---|---|---|---|---|---|---|---|---|\n']);
  for r = find(strncmp(ways, 'engine', 6))'
    fprintf(fid, '| %s | %s | %d | %.3g | %d | %d | %.2f | %d | %.0f |\n', names{r}, ...
            ways{r}(8:end), threads(r), secs(r), lps(r), twice(r), lps(r) / twice(r), ...
            coupled(r), peak(r) / 1024);
  end
  pathways_table(fid, raw, names, ways, threads, secs, lps);
  fprintf(fid, '\n## Peak memory of one plug-in call (200 reactions)\n\n| model | plug-in | peak MB over model |\n|---|---|---|\n');
  for r = find(strcmp(ways, 'bandmoor') | strcmp(ways, 'bandwick'))'
    fprintf(fid, '| %s | %s | %.0f |\n', names{r}, ways{r}, peak(r) / 1024);
  end
  fclose(fid);
end

function pathways_table(fid, raw, names, ways, threads, secs, lps)
  % Each pair of runs, linear pathways solved once against alone.
  fprintf(fid, ['\n## Linear pathways solved once against each reaction alone\n\n' ...
                'Largest difference: max |once - alone| / max(1, |alone|) over every ' ...
                'minimum and maximum.\n\n| model | solver | threads | once s | alone s | ' ...
                'alone / once | LPs once | LPs alone | largest difference |\n' ...
                '|---|---|---|---|---|---|---|---|---|\n']);
  for a = find(strncmp(ways, 'alone-', 6))'
    solver = ways{a}(7:end);
    c = find(strcmp(names, names{a}) & strcmp(ways, ['coupled-' solver]) & ...
             threads == threads(a), 1);
    if isempty(c)
      continue
    end
    once = load(sprintf('%s.%s.coupled-%s.%d.mat', raw, names{a}, solver, threads(a)));
    alone = load(sprintf('%s.%s.alone-%s.%d.mat', raw, names{a}, solver, threads(a)));
    theirs = [alone.lo; alone.hi];
    d = max(abs([once.lo; once.hi] - theirs) ./ max(1, abs(theirs)));
    fprintf(fid, '| %s | %s | %d | %.3g | %.3g | %.2f x | %d | %d | %.2g |\n', names{a}, ...
            solver, threads(a), secs(c), secs(a), secs(a) / secs(c), lps(c), lps(a), d);
  end
end

function [names, ways, threads, secs, lps, twice, peak, cpu, coupled] = read_lines(raw)
  % Lines without the CPU seconds (plug-ins, cobrapy) read NaN there.
  text = strsplit(strtrim(fileread(raw)), "\n");
  fields = cellfun(@(line) strsplit(strtrim(line), ' '), text, 'UniformOutput', false);
  column = @(i) cellfun(@(f) str2double_or_nan(f, i), fields(:));
  names = cellfun(@(f) f{1}, fields(:), 'UniformOutput', false);
  ways = cellfun(@(f) f{2}, fields(:), 'UniformOutput', false);
  [threads, secs, lps, twice, peak, cpu, coupled] = deal(column(3), column(4), column(5), ...
                                                         column(6), column(7), column(9), ...
                                                         column(10));
end

function v = str2double_or_nan(f, i)
  v = NaN;
  if numel(f) >= i
    v = str2double(f{i});
  end
end

function d = range_difference(raw, model, t)
  e = load(sprintf('%s.%s.glpk.%d.mat', raw, model, t));
  c = load(sprintf('%s.%s.cobrapy.%d.txt', raw, model, t));
  mine = [e.lo; e.hi];
  theirs = [c(:, 1); c(:, 2)];
  d = max(abs(mine - theirs) ./ max(1, abs(theirs)));
end
