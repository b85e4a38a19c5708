function write_results(folder, modelList, tableFile, plotData)
% WRITE_RESULTS  Sums up the figure lines of the models (comma-separated
% names) into a Markdown table (tableFile) and a data file for the plot
% (plotData: model size against median seconds, one column per way).
  models = strsplit(modelList, ',');
  rows = read_results(folder, models);
  ways = {'coldstart', 'glpk', 'bandmoor4', 'bandmoor7', 'clp', 'bandwick4', 'bandwick7'};
  floors = struct('bandmoor4', 'glpk', 'bandmoor7', 'glpk', 'bandwick4', 'clp', 'bandwick7', 'clp');

  table = {['| model | reactions × rows | model size | way | runs | seconds: median (min – max) | ' ...
            'LPs/s | speed-up over cold start | time over solver floor: median (min over min) | peak memory of the call ' ...
            '(beyond outputs) | memory over solver''s | host footprint |'], ...
           '|---|---|---|---|---:|---:|---:|---:|---:|---:|---:|---:|'};
  plot = nan(numel(models), numel(ways) + 1);
  for i = 1:numel(models)
    mine = rows(strcmp({rows.model}, models{i}));
    sized = mine(strcmp({mine.way}, 'coldstart')).fields;
    plot(i, 1) = sized.model_bytes / 2^20;
    cold = way_figures(mine, 'coldstart');
    for w = 1:numel(ways)
      figures = way_figures(mine, ways{w});
      if isempty(figures)
        continue;
      end
      plot(i, w + 1) = figures.median;
      floorText = '';
      memoryRatio = '';
      if isfield(floors, ways{w})
        floorFigures = way_figures(mine, floors.(ways{w}));
        floorText = sprintf('%.3f (min %.3f)', figures.median / floorFigures.median, ...
                            figures.min / floorFigures.min);
        memoryRatio = sprintf('%.2f', figures.memory / floorFigures.memory);
      end
      host = '';
      if figures.host > 0
        host = megabytes(figures.host);
      end
      table{end + 1} = sprintf('| %s | %s | %s | %s | %s | %s | %.0f | %.1f× | %s | %s | %s | %s |', ...
          models{i}, strrep(sized.dims, 'x', ' × '), megabytes(sized.model_bytes), way_label(ways{w}), figures.runs, ...
          figures.seconds, figures.lps / figures.median, cold.median / figures.median, ...
          floorText, megabytes(figures.memory), memoryRatio, host);
    end
  end
  table = [table, {''}, short_list_table(rows, models)];
  f = fopen(tableFile, 'w');
  fprintf(f, '%s\n', table{:});
  fclose(f);
  f = fopen(plotData, 'w');
  fprintf(f, '"model size (MB)"');
  fprintf(f, ' "%s"', cellfun(@way_label, ways, 'UniformOutput', false){:});
  fprintf(f, '\n');
  for i = 1:numel(models)
    fprintf(f, '%g ', plot(i, :));
    fprintf(f, '# %s\n', models{i});
  end
  fclose(f);
end

% Median, min and max seconds of a way's timed runs, its LPs, its peak
% memory beyond the host and its outputs (bytes), and the host footprint.
function figures = way_figures(rows, way)
  figures = [];
  timed = rows(strcmp({rows.way}, way) & ~strcmp({rows.run}, 'short'));
  if isempty(timed)
    return;
  end
  f = [timed.fields];
  seconds = [f.seconds];
  figures.median = median(seconds);
  figures.min = min(seconds);
  figures.lps = f(1).lps;
  figures.memory = median(beyond_outputs(f));
  figures.host = 0;
  if any(strcmp(way, {'coldstart', 'bandmoor4', 'bandmoor7', 'bandwick4', 'bandwick7'}))
    figures.host = median([f.base_kb]) * 1024;
  end
  figures.runs = sprintf('%d', numel(seconds));
  if strcmp(way, 'coldstart') && f(1).sampled < (f(1).lps - 1) / 2
    figures.runs = sprintf('%d (%d of %d reactions, extrapolated)', numel(seconds), ...
                           f(1).sampled, (f(1).lps - 1) / 2);
  end
  figures.seconds = sprintf('%.3f (%.3f – %.3f)', figures.median, min(seconds), max(seconds));
end

% Peak memory of each measurement beyond the process size before it, less
% the flux-vector outputs twice over (Octave's MEX layer copies each output
% into an Octave matrix on return, so both exist at hand-over), in bytes.
function bytes = beyond_outputs(f)
  bytes = ([f.peak_kb] - [f.base_kb]) * 1024;
  if isfield(f, 'output_bytes')
    bytes = bytes - 2 * [f.output_bytes];
  end
end

% Peak memory beyond outputs with all reactions listed against 100 listed.
function lines = short_list_table(rows, models)
  lines = {['| model | way | peak beyond outputs, all listed | peak beyond outputs, 100 listed |' ...
            ' flux-vector outputs, all listed |'], '|---|---|---:|---:|---:|'};
  for i = 1:numel(models)
    mine = rows(strcmp({rows.model}, models{i}));
    for way = {'bandmoor4', 'bandmoor7', 'bandwick4', 'bandwick7'}
      short = mine(strcmp({mine.way}, way{1}) & strcmp({mine.run}, 'short'));
      full = mine(strcmp({mine.way}, way{1}) & ~strcmp({mine.run}, 'short'));
      if isempty(short) || isempty(full)
        continue;
      end
      f = [full.fields];
      lines{end + 1} = sprintf('| %s | %s | %s | %s | %s |', models{i}, way_label(way{1}), ...
          megabytes(median(beyond_outputs(f))), megabytes(beyond_outputs(short.fields)), ...
          megabytes(f(1).output_bytes));
    end
  end
end

function text = way_label(way)
  labels = struct('coldstart', 'cold start (Octave glpk per LP)', ...
                  'glpk', 'solver floor: GLPK in C++', ...
                  'bandmoor4', 'bandmoor, 4 outputs', 'bandmoor7', 'bandmoor, 7 outputs', ...
                  'clp', 'solver floor: CLP in C++', ...
                  'bandwick4', 'bandwick, 4 outputs', 'bandwick7', 'bandwick, 7 outputs');
  text = labels.(way);
end

function text = megabytes(bytes)
  if abs(bytes) < 2^20
    text = sprintf('%.0f kB', bytes / 2^10);
  else
    text = sprintf('%.1f MB', bytes / 2^20);
  end
end
