function shortage = mentions_memory(text, identifier)
% Whether a plug-in's text or the host's error identifier tells of a
% shortage of memory rather than of a property of the model.
  shortage = any(strcmp(identifier, {'Octave:bad-alloc', 'MATLAB:nomem', 'MATLAB:pmaxsize'})) ...
             || ~isempty(regexpi(text, 'out of memory|not enough memory|no memory', 'once'));
end
