function conditions = read_conditions(given, problem)
% The conditions of fva(model, 'conditions', C): C a struct array with
% the fields name, rxns (ids or numbers), lb and ub, or the name of a
% tab-separated table with the columns condition, reaction, lower, upper
% (one line per changed bound, an optional header line). Returns a
% struct array with name, reactions (numbers), lower and upper.
  if ischar(given) || isa(given, 'string')
    given = conditions_table(char(given), problem.rxns);
  end
  if ~isstruct(given) || isempty(given) || ~all(isfield(given, {'name', 'rxns', 'lb', 'ub'}))
    error('fva:badConditions', ['conditions must be a struct array with the fields name, rxns, ' ...
                                'lb and ub, or the name of a table file.']);
  end
  conditions = struct('name', {}, 'reactions', {}, 'lower', {}, 'upper', {});
  for i = 1:numel(given)
    c = given(i);
    if ~ischar(c.name)
      error('fva:badConditions', 'conditions(%d).name must be text.', i);
    end
    picked = read_options({'reactions', c.rxns}, problem);
    k = numel(picked.reactions);
    if ~isnumeric(c.lb) || ~isnumeric(c.ub) || numel(c.lb) ~= k || numel(c.ub) ~= k
      error('fva:badConditions', ['conditions(%d) (%s): lb and ub must hold one number per ' ...
                                  'reaction in rxns (%d).'], i, c.name, k);
    end
    bad = find(isnan(c.lb(:)) | isnan(c.ub(:)) | c.lb(:) > c.ub(:) | c.lb(:) == Inf | ...
               c.ub(:) == -Inf, 1);
    if ~isempty(bad)
      error('fva:badConditions', ['conditions(%d) (%s) gives reaction %s the bounds [%g, %g], ' ...
                                  'which allow no flux.'], i, c.name, ...
            problem.rxns{picked.reactions(bad)}, c.lb(bad), c.ub(bad));
    end
    conditions(i) = struct('name', c.name, 'reactions', picked.reactions, ...
                           'lower', double(c.lb(:)), 'upper', double(c.ub(:)));
  end
end

function C = conditions_table(file, rxns)
  % One struct per condition, in the order the table first names them.
  text = read_text(file);
  lines = regexp(text, '\r?\n', 'split');
  C = struct('name', {}, 'rxns', {}, 'lb', {}, 'ub', {});
  for i = 1:numel(lines)
    line = lines{i};
    if isempty(strtrim(line)) || line(1) == '#' || (i == 1 && strncmpi(line, 'condition', 9))
      continue
    end
    fields = strsplit(line, sprintf('\t'));
    bounds = str2double(fields(3:min(end, 4)));
    if numel(fields) ~= 4 || isempty(fields{1}) || isempty(fields{2}) || any(isnan(bounds))
      error('fva:badConditions', ['%s line %d: a line holds condition, reaction, lower and ' ...
                                  'upper, separated by tabs, the bounds numbers (Inf allowed); ' ...
                                  'it is "%s".'], file, i, line);
    end
    if ~any(strcmp(fields{2}, rxns))
      error('fva:badConditions', '%s line %d: reaction ''%s'' is not in model.rxns.', file, i, ...
            fields{2});
    end
    at = find(strcmp({C.name}, fields{1}));
    if isempty(at)
      at = numel(C) + 1;
      C(at).name = fields{1};
      C(at).rxns = {};
    end
    C(at).rxns{end + 1} = fields{2};
    C(at).lb(end + 1) = bounds(1);
    C(at).ub(end + 1) = bounds(2);
  end
  if isempty(C)
    error('fva:badConditions', '%s holds no condition.', file);
  end
end

function text = read_text(file)
  fid = fopen(file, 'r');
  if fid < 0
    error('fva:badConditions', 'Cannot open the conditions table %s.', file);
  end
  text = fread(fid, Inf, '*char')';
  fclose(fid);
end
