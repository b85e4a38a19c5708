function out = octave_only_call(name, nout, args)
% OCTAVE_ONLY_CALL  What each stub of an Octave-only function runs: a call
% from an M file that the MATLAB route installs (below the folder in the
% global matlab_check.root), outside an OCTAVE_VERSION branch, is an error
% that names the file, the line and the function, unless the list of known
% findings holds it (then it is only recorded); every call then goes on
% to Octave's own function, so that Octave's library works as before.
  global matlab_check
  stack = dbstack('-completenames');
  if numel(stack) >= 3
    file = stack(3).file;
    line = stack(3).line;
    root = [matlab_check.root filesep];
    if strncmp(file, root, numel(root)) && ~in_octave_branch(file, line)
      where = file(numel(root) + 1:end);
      finding = sprintf('%s: %s', where, name);
      matlab_check.seen{end + 1} = sprintf('%s line %d calls %s', where, line, name);
      if ~any(strcmp(matlab_check.known, finding))
        error('matlab_check:octaveOnly', '%s line %d calls %s, which MATLAB does not have', ...
              where, line, name);
      end
    end
  end
  out = cell(1, nout);
  if exist(name, 'builtin')
    call = @(varargin) builtin(name, varargin{:});
  else
    % An Octave-only M function: called with the stubs off the path.
    rmpath(matlab_check.stubs);
    call = @(varargin) feval(name, varargin{:});
  end
  try
    if nout == 0
      call(args{:});
    else
      [out{:}] = call(args{:});
    end
  catch failure
    restore_stubs(name);
    rethrow(failure);
  end
  restore_stubs(name);
end

function restore_stubs(name)
  global matlab_check
  if ~exist(name, 'builtin')
    addpath(matlab_check.stubs);
  end
end

% True when LINE of FILE lies in a branch that runs in Octave only: one
% under "if exist('OCTAVE_VERSION', ...)" (or the else of its negation).
% Functions called only from such branches are not followed.
function yes = in_octave_branch(file, line)
  persistent branches
  if isempty(branches)
    branches = containers.Map();
  end
  if ~isKey(branches, file)
    branches(file) = octave_lines(fileread(file));
  end
  flags = branches(file);
  yes = line <= numel(flags) && flags(line);
end

function flags = octave_lines(text)
  lines = regexp(text, '\r?\n', 'split');
  flags = false(1, numel(lines));
  stack = struct('octave', {}, 'other', {});
  depth = 0;
  for i = 1:numel(lines)
    before = any_octave(stack);
    [words, rests, depth] = code_words(lines{i}, depth);
    for k = 1:numel(words)
      word = words{k};
      switch word
        case {'if', 'elseif'}
          [octave, other] = octave_condition(rests{k});
          if strcmp(word, 'if')
            stack(end + 1) = struct('octave', octave, 'other', other); %#ok<AGROW>
          elseif ~isempty(stack)
            stack(end).octave = octave;
          end
        case 'else'
          if ~isempty(stack)
            stack(end).octave = stack(end).other;
          end
        case {'for', 'parfor', 'while', 'switch', 'try', 'function', 'unwind_protect', 'do'}
          stack(end + 1) = struct('octave', false, 'other', false); %#ok<AGROW>
        case {'end', 'endif', 'endfor', 'endparfor', 'endwhile', 'endswitch', 'end_try_catch', ...
              'endfunction', 'end_unwind_protect', 'until'}
          if ~isempty(stack)
            stack(end) = [];
          end
      end
    end
    % The condition line itself runs before the branch is taken.
    if ~isempty(words) && any(strcmp(words{1}, {'if', 'elseif'}))
      flags(i) = before;
    else
      flags(i) = any_octave(stack);
    end
  end
end

function yes = any_octave(stack)
  yes = ~isempty(stack) && any([stack.octave]);
end

% A condition that tests for Octave, or for a built-in function that only
% Octave has (exist('rename', 'builtin')): the branch under it runs in
% Octave only; under its negation, the else branch does.
function [octave, other] = octave_condition(condition)
  octave = false;
  other = false;
  tests_octave = ~isempty(strfind(condition, 'OCTAVE_VERSION')) || ...
                 ~isempty(regexp(condition, 'exist\(\s*''\w+''\s*,\s*''builtin''\s*\)', 'once'));
  if ~tests_octave || ~isempty(strfind(condition, '||'))
    return;
  end
  if ~isempty(regexp(condition, '^\s*[~!]', 'once'))
    other = true;
  else
    octave = true;
  end
end

% The keywords of one line outside strings, comments and brackets, each
% with the condition after it (for if and elseif); DEPTH carries open
% brackets over lines.
function [words, rests, depth] = code_words(line, depth)
  code = m_code_line(line);
  words = {};
  rests = {};
  i = 1;
  while i <= numel(code)
    c = code(i);
    if any(c == '([{')
      depth = depth + 1;
    elseif any(c == ')]}')
      depth = max(depth - 1, 0);
    elseif depth == 0 && isletter(c) && (i == 1 || ~is_name_char(code(i - 1)))
      j = i;
      while j < numel(code) && is_name_char(code(j + 1))
        j = j + 1;
      end
      words{end + 1} = code(i:j); %#ok<AGROW>
      rests{end + 1} = code(j + 1:end); %#ok<AGROW>
      i = j;
    end
    i = i + 1;
  end
  keep = ismember(words, {'if', 'elseif', 'else', 'for', 'parfor', 'while', 'switch', 'try', ...
                          'function', 'unwind_protect', 'do', 'end', 'endif', 'endfor', ...
                          'endparfor', 'endwhile', 'endswitch', 'end_try_catch', 'endfunction', ...
                          'end_unwind_protect', 'until'});
  words = words(keep);
  rests = restore_condition(line, words, rests(keep));
end

% Conditions are read from the line itself (the string 'OCTAVE_VERSION'
% is what they test), from the keyword on.
function rests = restore_condition(line, words, rests)
  for k = 1:numel(words)
    if any(strcmp(words{k}, {'if', 'elseif'}))
      at = regexp(line, ['\<' words{k} '\>'], 'end', 'once');
      if ~isempty(at)
        rests{k} = line(at + 1:end);
      end
    end
  end
end

function yes = is_name_char(c)
  yes = isletter(c) || (c >= '0' && c <= '9') || c == '_';
end
