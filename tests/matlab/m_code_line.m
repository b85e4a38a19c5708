function [code, hash_comment, double_quoted] = m_code_line(line)
% M_CODE_LINE  One line of M code with its strings blanked and its comment
% cut; whether the comment began with # and whether a string was written
% in double quotes (both Octave's, not MATLAB's).
  code = line;
  hash_comment = false;
  double_quoted = false;
  i = 1;
  while i <= numel(code)
    c = code(i);
    if c == '%' || c == '#'
      hash_comment = c == '#';
      code = code(1:i - 1);
      return;
    end
    if c == '"' || (c == '''' && ~is_transpose(code, i))
      double_quoted = double_quoted || c == '"';
      j = i + 1;
      while j <= numel(code) && ~(code(j) == c && (j == numel(code) || code(j + 1) ~= c))
        if code(j) == c
          j = j + 1;   % a doubled quote inside the string
        end
        j = j + 1;
      end
      code(i:min(j, numel(code))) = ' ';
      i = j;
    end
    i = i + 1;
  end
end

% A quote right after a name, a closing bracket, a dot or another quote
% transposes; anywhere else it opens a string.
function yes = is_transpose(code, i)
  yes = i > 1 && code(i - 1) ~= ' ' && ...
        (isletter(code(i - 1)) || any(code(i - 1) == '0123456789_)]}.'''));
end
