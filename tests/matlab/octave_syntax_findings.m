function findings = octave_syntax_findings(file, where)
% OCTAVE_SYNTAX_FINDINGS  The Octave-only syntax in one M file, as
% {'WHERE line N: CONSTRUCT', ...}: what Octave's parser warns about as
% Octave:language-extension (!=, +=, ** and more), and what it takes
% silently but MATLAB does not: # comments, double-quoted strings (text of
% another class in MATLAB, without backslash escapes), and Octave's own
% block keywords (endif, endfunction, unwind_protect, ...), and the
% Octave-only functions that look at their caller (isargout,
% print_usage), which no stub can stand in for.
  findings = {};
  % The warning as an error stops at the first; a file that fails is
  % parsed again with the warnings shown, to list them all. (Octave's own
  % M files use these extensions, so the error is set for this file only.)
  state = warning('query', 'Octave:language-extension');
  warning('error', 'Octave:language-extension');
  try
    __parse_file__(file);
    text = '';
  catch
    warning('on', 'Octave:language-extension');
    text = evalc('__parse_file__(file)');
  end
  warning(state.state, 'Octave:language-extension');
  for hit = regexp(text, 'language extension used: (\S+).*? near line (\d+)', 'tokens')
    findings{end + 1} = sprintf('%s line %s: %s', where, hit{1}{2}, hit{1}{1}); %#ok<AGROW>
  end
  keywords = {'endif', 'endfor', 'endwhile', 'endfunction', 'endswitch', 'end_try_catch', ...
              'unwind_protect', 'unwind_protect_cleanup', 'end_unwind_protect', 'until', 'endparfor', ...
              'isargout', 'print_usage'};
  lines = regexp(fileread(file), '\r?\n', 'split');
  for i = 1:numel(lines)
    [code, hash_comment, double_quoted] = m_code_line(lines{i});
    if hash_comment
      findings{end + 1} = sprintf('%s line %d: # comment', where, i); %#ok<AGROW>
    end
    if double_quoted
      findings{end + 1} = sprintf('%s line %d: double-quoted string', where, i); %#ok<AGROW>
    end
    for word = regexp(code, '\<\w+\>', 'match')
      if any(strcmp(word{1}, keywords))
        findings{end + 1} = sprintf('%s line %d: %s', where, i, word{1}); %#ok<AGROW>
      end
    end
  end
end
