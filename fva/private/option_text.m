function text = option_text(name)
% An option name as an error message shows it: quoted, or what stands in
% its place.
  if ischar(name)
    text = ['''' name ''''];
  else
    text = sprintf('(a %s where an option name should be)', class(name));
  end
end
